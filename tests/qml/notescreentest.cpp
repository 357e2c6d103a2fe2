// The notes drawer, the phone book, the district and hashtag settings and a file's notes, end
// to end: the real window and Sockets over TLS to the fixture agency server, a real store.
#include "screensession.h"

#include <QDateTime>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

// Fixture helpers over the one session that ScreenSuite keeps. Every helper goes through s(), so
// all of them act on the same window, QML engine and fixture server.
class NoteScreens : public ScreenSuite
{
protected:
    // s() dereferences the inherited session pointer without a check, so it is only usable while a
    // session has been started.
    ScreenSession &s() { return *session; }
    QJsonObject json(const QString &expression)
    {
        // The value is serialised inside the QML engine and parsed back. If the expression yields
        // undefined, an array or a string, fromJson gives no object and this returns an empty
        // QJsonObject. That is why callers test contains("_id") or a field's value rather than
        // testing for null.
        return QJsonDocument::fromJson(s().eval("JSON.stringify(" + expression + ")").toString().toUtf8()).object();
    }
    QVariant prop(const QString &objectName, const char *name)
    {
        // A missing item gives an invalid QVariant. Its toInt() is 0 and its toBool() is false, so
        // polling loops keep waiting instead of crashing.
        QQuickItem *item = s().find(objectName);
        return item ? item->property(name) : QVariant();
    }
    // Waits for a request and answers its content.
    QJsonObject request(const char *name, std::size_t from)
    {
        // Only requests named `name` recorded after mark `from` count. A request without a
        // "content" member gives an empty object, which some tests check with isEmpty().
        return s().waitRequest(name, from).value("content").toObject();
    }
    bool waitFor(const QString &objectName)
    {
        // The lambda captures by reference. This holds because waitUntil returns before objectName
        // goes out of scope.
        return s().waitUntil([&] { return s().find(objectName) != nullptr; });
    }
    // A list property of a screen item, as JSON.
    QJsonArray listProp(const QString &objectName, const char *name)
    {
        QVariant v = prop(objectName, name);
        // A QML array property may arrive wrapped in a QJSValue. It is unwrapped to a plain
        // variant first, so toList() sees the rows.
        if (v.canConvert<QJSValue>())
            v = v.value<QJSValue>().toVariant();
        return QJsonArray::fromVariantList(v.toList());
    }
    QString idWhere(const QString &objectName, const char *list, const char *key, const QString &value)
    {
        // Linear scan that returns the "_id" of the first row whose `key` equals `value`. With
        // duplicate values, the earlier row wins.
        for (const QJsonValue &row : listProp(objectName, list))
            if (row.toObject().value(key).toString() == value)
                return row.toObject().value("_id").toString();
        // An empty id means no matching row yet. The waits below use that as their keep-polling
        // condition.
        return {};
    }
    void openContainer(const QString &key, const QString &screen)
    {
        // The key is pasted between single quotes into a script, so it must not itself contain a
        // quote.
        s().eval("Stacks.last().menu.openContainer('" + key + "', {})");
        ASSERT_TRUE(waitFor(screen));
        // This wait comes after the item exists. On a missing item, prop() gives false for
        // "loading", which would let the wait pass before the screen is even there.
        ASSERT_TRUE(s().waitUntil([&] { return !prop(screen, "loading").toBool(); }));
    }
};


// Checks four things. The drawer's count starts equal to the menu badge. Preset 3 sends its title
// and colour. The alarm falls at 12:00 local time today. Both counts then rise by one.
TEST_F(NoteScreens, NoteAtMiddayTodayShowsInTodayAndBothBadges)
{
    // Read before the drawer opens, so it serves as the baseline for both the drawer's count and
    // the badge.
    const int menuBefore = s().eval("Stacks.last().menu.note").toInt();
    s().eval("Stacks.last().menu.activate('notes')");
    ASSERT_TRUE(s().until("Consts.drawer_note.opened"));
    ASSERT_TRUE(waitFor("note_drawer"));
    const int drawerBefore = prop("note_drawer", "noteCount").toInt();
    EXPECT_EQ(drawerBefore, menuBefore);

    ASSERT_TRUE(s().click(s().find("note_add")));
    ASSERT_TRUE(s().click(s().find("note_preset_3")));
    ASSERT_TRUE(s().typeInto(s().find("note_body"), "تماس با خریدار <b>فوری</b>"));
    s().grab("note_editor");
    // The mark is taken just before the save click. request() then sees only the create that this
    // click sends, not older ones.
    const std::size_t at = s().mark();
    ASSERT_TRUE(s().click(s().find("note_save")));
    const QJsonObject sent = request("note_create", at);
    EXPECT_EQ(sent.value("title").toString(), "پیگیری");
    EXPECT_EQ(sent.value("color").toString(), "#CE93D8");
    // Today's local date at 12:00:00.000. For example, a run at 09:30 expects that same day's noon
    // in epoch milliseconds.
    QDateTime midday = QDateTime::currentDateTime();
    midday.setTime(QTime(12, 0));
    // The alarm travels as a JSON number and is read back as a double. Millisecond timestamps are
    // far below 2^53, so the cast to qint64 is exact.
    EXPECT_EQ(qint64(sent.value("date").toObject().value("alarm").toDouble()), midday.toMSecsSinceEpoch());

    // Waited rather than read once, because the count grows only after the server's answer reaches
    // the store.
    ASSERT_TRUE(s().waitUntil([&] { return prop("note_drawer", "noteCount").toInt() == drawerBefore + 1; }));
    EXPECT_EQ(s().eval("Stacks.last().menu.note").toInt(), menuBefore + 1);

    ASSERT_TRUE(s().click(s().find("note_filter_today")));
    // With the today filter on, the note must be found by its exact body, markup included, among
    // the drawer's "notes" rows.
    const QString id = idWhere("note_drawer", "notes", "body", "تماس با خریدار <b>فوری</b>");
    EXPECT_FALSE(id.isEmpty()) << "the note is among today's";
    s().grab("notes_today");
}

// A long note takes three lines of the list, and opens whole in its editor, inside the window.
TEST_F(NoteScreens, LongNoteShortInTheListWholeInTheEditor)
{
    s().eval("Stacks.last().menu.activate('notes')");
    ASSERT_TRUE(s().until("Consts.drawer_note.opened") && s().click(s().find("note_add")) && s().click(s().find("note_preset_1")));
    // Each copy is 18 characters including its trailing space. 306 copies make 5,508, and
    // trimmed() drops the last space.
    const QString body = QStringLiteral("قرارداد ملک شمالی ").repeated(306).trimmed(); // 5,507 letters
    // The text is set directly instead of typed, so thousands of characters are not sent key by
    // key.
    s().find("note_body")->setProperty("text", body);
    ASSERT_TRUE(s().click(s().find("note_save")));
    QString id;
    // id is assigned inside the predicate. The wait ends only once the note is in the list and its
    // row item has also been created.
    ASSERT_TRUE(s().waitUntil([&] { return !(id = idWhere("note_drawer", "notes", "body", body)).isEmpty() && waitFor("note_row_" + id); }));
    QQuickItem *text = s().find("note_text_" + id);
    // Both conditions must hold at once: the list shows exactly three lines and reports that the
    // rest is cut.
    EXPECT_TRUE(text->property("lineCount").toInt() == 3 && text->property("truncated").toBool());
    ASSERT_TRUE(s().click(text) && s().waitUntil([&] { return s().find("note_body_view")->isVisible(); }));
    EXPECT_EQ(s().find("note_body")->property("text").toString(), body);
    // The popup is taken as the body view's grandparent. Its scene rectangle must lie wholly
    // inside the window's rectangle.
    QQuickItem *popup = s().find("note_body_view")->parentItem()->parentItem();
    EXPECT_TRUE(QRectF(QPointF(), s().window()->size()).contains(popup->mapRectToScene(popup->boundingRect())));
}

// A null reply to a create must leave the count unchanged and the editor open.
TEST_F(NoteScreens, NoteCreateWithNullResultChangesNothing)
{
    s().eval("Stacks.last().menu.activate('notes')");
    ASSERT_TRUE(s().until("Consts.drawer_note.opened"));
    ASSERT_TRUE(waitFor("note_drawer"));
    const int before = prop("note_drawer", "noteCount").toInt();
    // Makes the fixture server answer the next note_create with null.
    s().fail("note_create", "null");
    ASSERT_TRUE(s().click(s().find("note_add")));
    ASSERT_TRUE(s().click(s().find("note_preset_0")));
    ASSERT_TRUE(s().typeInto(s().find("note_body"), "بی پاسخ"));
    const std::size_t at = s().mark();
    // Replies have their own mark, separate from requests. The check below then waits for this
    // create's answer, not an earlier one.
    const std::size_t replied = s().replyMark();
    ASSERT_TRUE(s().click(s().find("note_save")));
    ASSERT_FALSE(request("note_create", at).isEmpty());
    // The count is compared only after the null reply has arrived. Otherwise the unchanged count
    // would prove nothing.
    ASSERT_TRUE(s().waitReply("note_create_result", replied));
    EXPECT_EQ(prop("note_drawer", "noteCount").toInt(), before);
    EXPECT_TRUE(s().find("note_save")->isVisible()) << "the editor stays open";
}

TEST_F(NoteScreens, TaskCreatedDoneAndShownWithItsCompleter)
{
    // Uses the second agent of the initial agent list, both for its id and for its name_family.
    const QJsonObject agent = s().list("initial_agent").at(1).toObject().value("agent_ref").toObject();
    const QString agentId = agent.value("_id").toString();
    s().eval("Stacks.last().menu.activate('notes')");
    ASSERT_TRUE(s().until("Consts.drawer_note.opened"));
    ASSERT_TRUE(waitFor("note_section_tasks"));
    // The menu bar's badge counts the open tasks after each change.
    const int open = s().eval("Stacks.last().menu.task").toInt();
    // Polls the QML expression until the badge equals n, so the badge can catch up after each
    // change.
    auto menuTasks = [&](int n) { return s().until("Stacks.last().menu.task === " + QString::number(n)); };
    std::size_t at = s().mark();
    ASSERT_TRUE(s().click(s().find("note_section_tasks")));
    // Opening the tasks section asks the server for the list with type 0.
    EXPECT_EQ(request("task_list", at).value("type").toInt(), 0);

    ASSERT_TRUE(s().click(s().find("task_add")));
    ASSERT_TRUE(s().typeInto(s().find("task_title"), "بازدید ملک"));
    ASSERT_TRUE(waitFor("task_agent_" + agentId));
    ASSERT_TRUE(s().click(s().find("task_agent_" + agentId)));
    s().grab("task_editor");
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("task_save")));
    const QJsonObject sent = request("task_create", at);
    // The assignee list must be exactly the one agent clicked.
    EXPECT_EQ(sent.value("assignedTo").toArray(), QJsonArray{agentId});

    // The new task's id is the one the server gave; its row names the assignee.
    QString taskId;
    // taskId comes from the drawer's "tasks" rows, that is from the id the store received, not
    // from anything the test chose.
    ASSERT_TRUE(s().waitUntil([&] { return !(taskId = idWhere("note_drawer", "tasks", "title", "بازدید ملک")).isEmpty(); }));
    ASSERT_TRUE(waitFor("task_assignees_" + taskId));
    EXPECT_TRUE(prop("task_assignees_" + taskId, "text").toString().contains(agent.value("name_family").toString()));
    EXPECT_TRUE(menuTasks(open + 1));

    ASSERT_TRUE(s().click(s().find("task_done_" + taskId)));
    ASSERT_TRUE(s().typeInto(s().find("task_description"), "انجام شد"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("task_done_confirm")));
    const QJsonObject done = request("task_done", at);
    EXPECT_EQ(done.value("task_id").toString(), taskId);
    EXPECT_EQ(done.value("description").toString(), "انجام شد");
    // The completer is expected to be the logged-in manager whose data the session sent at login.
    const QString manager = s().sent().value("manager").toObject().value("name_family").toString();
    ASSERT_TRUE(s().waitUntil([&] { return prop("task_completer_" + taskId, "text").toString().contains(manager); }));
    EXPECT_TRUE(menuTasks(open));
    s().grab("notes_tasks");

    // One done on another device: the badge follows the list loaded again.
    s().eval("Sockets.send('task_done', {'user_id': Account.userId(), 'task_id': '" + s().sent().value("manager").toObject().value("_id").toString() + "-k1'})");
    // A done is sent straight over Sockets, as another client would send it. The badge is expected
    // to drop to open - 1 only after the open filter loads the list again.
    ASSERT_TRUE(s().click(s().find("task_filter_open")));
    EXPECT_TRUE(menuTasks(open - 1));
}

TEST_F(NoteScreens, ContactCreatedEditedAndRemovedFromOneTabKeepingAnother)
{
    // Opens the phone book and waits until it has finished loading.
    openContainer("contact", "contact_book");
    ASSERT_TRUE(s().click(s().find("contact_tab_18")));
    ASSERT_TRUE(s().click(s().find("contact_add")));
    ASSERT_TRUE(s().typeInto(s().find("contact_name_family"), "آقای آزمون"));
    std::size_t at = s().mark();
    ASSERT_TRUE(s().click(s().find("contact_save")));
    // A fixed pause, because the absence of a request cannot be waited for.
    s().wait(300);
    EXPECT_TRUE(s().requests("contact_create", at).empty()) << "sent without a mobile number";
    ASSERT_TRUE(s().typeInto(s().find("contact_mobile_1"), "abcd"));
    ASSERT_TRUE(s().click(s().find("contact_save")));
    EXPECT_TRUE(s().waitUntil([&] { return s().findText("شماره همراه صحیح را وارد کنید.") != nullptr; }));
    EXPECT_TRUE(s().requests("contact_create", at).empty()) << "sent with letters for a mobile number";
    ASSERT_TRUE(s().typeInto(s().find("contact_mobile_1"), "۰۹۱۲۱۱۱۲۲۳۳"));
    s().grab("contact_editor");
    ASSERT_TRUE(s().click(s().find("contact_save")));
    const QJsonObject created = request("contact_create", at);
    EXPECT_EQ(created.value("type").toInt(), 18);
    EXPECT_EQ(created.value("mobile_1").toString(), "09121112233");
    ASSERT_TRUE(s().waitUntil([&] {
        // Looked up by mobile number with an empty id. The name matches only once the create has
        // been stored.
        return json("Database.getContact('', '09121112233')").value("name_family").toString() == "آقای آزمون";
    }));
    const QString id = json("Database.getContact('', '09121112233')").value("_id").toString();
    ASSERT_TRUE(waitFor("contact_row_" + id));
    // Searched in the digits agents type.
    ASSERT_TRUE(s().typeInto(s().find("contact_search"), "۱۱۱۲۲"));
    ASSERT_TRUE(s().waitUntil([&] { return listProp("contact_book", "contacts").size() == 1; }));
    ASSERT_TRUE(waitFor("contact_row_" + id));
    // Clears the search, so the later rows are found in the unfiltered list.
    ASSERT_TRUE(s().typeInto(s().find("contact_search"), ""));

    // Kind 18: a press opens the editor.
    ASSERT_TRUE(s().click(s().find("contact_row_" + id)));
    ASSERT_TRUE(s().typeInto(s().find("contact_name_family"), "خانم آزمون"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("contact_save")));
    EXPECT_EQ(request("contact_edit", at).value("contact_id").toString(), id);
    ASSERT_TRUE(s().waitUntil([&] {
        return json("Database.getContact('" + id + "', '')").value("name_family").toString() == "خانم آزمون";
    }));

    // A seller who is also filed under "others" loses only that kind.
    const QString seller = s().list("initial_customer").at(0).toObject().value("_id").toString();
    // The fixture server gives the first initial customer the two kinds 1 and 18.
    s().command({{"cmd", "kinds"}, {"id", seller}, {"type", QJsonArray{1, 18}}});
    ASSERT_TRUE(s().waitUntil([&] { return json("Database.getContact('" + seller + "', '')").value("type").toArray().size() == 2; }));
    // Switching away and back makes tab 18 list the seller with its new kind.
    ASSERT_TRUE(s().click(s().find("contact_tab_1")));
    ASSERT_TRUE(s().click(s().find("contact_tab_18")));
    ASSERT_TRUE(waitFor("contact_row_" + seller));
    ASSERT_TRUE(s().longPress(s().find("contact_row_" + seller)));
    at = s().mark();
    ASSERT_TRUE(s().confirm());
    const QJsonObject removal = request("contact_remove", at);
    // The removal names kind 18 only. The store keeps kind 1, and the seller still shows under tab
    // 1.
    EXPECT_EQ(removal.value("type").toInt(), 18);
    EXPECT_EQ(removal.value("contact_id").toString(), seller);
    ASSERT_TRUE(s().waitUntil([&] { return s().find("contact_row_" + seller) == nullptr; }));
    const QJsonObject kept = json("Database.getContact('" + seller + "', '')");
    EXPECT_EQ(kept.value("type").toArray(), QJsonArray{1}) << "the contact stays a seller";
    ASSERT_TRUE(s().click(s().find("contact_tab_1")));
    EXPECT_TRUE(waitFor("contact_row_" + seller));
}

TEST_F(NoteScreens, DistrictAnsweredWithExistStaysAndPushedChangesReachTheList)
{
    openContainer("district", "district_settings");
    ASSERT_TRUE(s().click(s().find("district_add")));
    ASSERT_TRUE(s().typeInto(s().find("district_title"), "منطقه آزمون"));
    std::size_t at = s().mark();
    ASSERT_TRUE(s().click(s().find("district_save")));
    EXPECT_EQ(request("district_create", at).value("title").toString(), "منطقه آزمون");
    // Polled because findDistrict finds nothing, giving an object without "_id", until the
    // create's answer is stored.
    ASSERT_TRUE(s().waitUntil([&] { return json("Database.findDistrict('منطقه آزمون')").contains("_id"); }));
    const QString id = json("Database.findDistrict('منطقه آزمون')").value("_id").toString();
    ASSERT_TRUE(waitFor("district_row_" + id));

    // The same title again is refused without asking the server.
    ASSERT_TRUE(s().click(s().find("district_add")));
    // The same title as the stored district. The refusal happens in the app, so no request may
    // follow.
    ASSERT_TRUE(s().typeInto(s().find("district_title"), "منطقه آزمون"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("district_save")));
    s().wait(300);
    EXPECT_TRUE(s().requests("district_create", at).empty());
    // Leaves the refused editor through its cancel button.
    ASSERT_TRUE(s().clickText("انصراف"));

    // Makes the fixture server answer the next removal of this district with "exist".
    s().command({{"cmd", "exist"}, {"id", id}});
    ASSERT_TRUE(s().click(s().find("district_remove_" + id)));
    at = s().mark();
    std::size_t replied = s().replyMark();
    ASSERT_TRUE(s().confirm());
    EXPECT_EQ(request("district_remove", at).value("district_id").toString(), id);
    // Checked only after the reply arrives: the row and the stored district must both still be
    // there.
    ASSERT_TRUE(s().waitReply("district_remove_result", replied));
    EXPECT_NE(s().find("district_row_" + id), nullptr);
    EXPECT_EQ(json("Database.getSingleDistrict('" + id + "')").value("_id").toString(), id);

    const QString pushed = "m1-dpushed";
    // Create, edit and remove notices are pushed by the server as if another device made them.
    // Each one must reach the list without a reload.
    s().push("district_notify", "create", QJsonObject{{"_id", pushed}, {"title", "منطقه جدید"}, {"user_ref", "m1"}});
    ASSERT_TRUE(waitFor("district_row_" + pushed));
    s().push("district_notify", "edit", QJsonObject{{"_id", pushed}, {"title", "منطقه تازه"}, {"user_ref", "m1"}});
    ASSERT_TRUE(s().waitUntil([&] { return s().findText("منطقه تازه") != nullptr; }));
    s().push("district_notify", "remove", QJsonObject{{"_id", pushed}});
    ASSERT_TRUE(s().waitUntil([&] { return s().find("district_row_" + pushed) == nullptr; }));

    // One that only a draft uses is in use: its removal is refused before anything is asked or sent.
    s().push("district_notify", "create", QJsonObject{{"_id", pushed}, {"title", "منطقه پیش نویس"}, {"user_ref", "m1"}});
    ASSERT_TRUE(waitFor("district_row_" + pushed));
    // Saves a draft whose district list names the pushed district. saveDraft returns the draft's
    // id, which is used to delete it at the end.
    const int draft = json("Database.saveDraft({'user_ref': Account.userId(), 'district': [{'title': 'منطقه پیش نویس', 'id': '" + pushed + "'}]}, 0)").value("id").toInt();
    // Scrolls the list so the pushed row, and with it its remove button, is created before find()
    // looks for it.
    QMetaObject::invokeMethod(s().find("district_list"), "positionViewAtEnd");
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("district_remove_" + pushed)));
    EXPECT_TRUE(s().waitUntil([&] { return s().findText("برای این منطقه تعدادی فایل ثبت شده است\nلطفا قبل از حذف با ویرایش فایل ها آنها را به منطقه ای دیگر منتقل نمایید.") != nullptr; }));
    s().wait(300);
    // Neither a confirm dialog nor a district_remove request may appear after the refusal.
    EXPECT_FALSE(s().findText("بله") || !s().requests("district_remove", at).empty());
    // Deletes the draft saved above by its id.
    s().eval(QStringLiteral("Database.deleteDraft(%1)").arg(draft));
}

TEST_F(NoteScreens, HashtagRenamedAndRemoved)
{
    openContainer("hashtag", "hashtag_settings");
    // Offline, neither create nor rename begins.
    s().eval("Sockets.connected = false");
    ASSERT_TRUE(s().click(s().find("hashtag_add")));
    // Either no title field exists or it is hidden; both count as the editor not opening.
    EXPECT_FALSE(s().find("hashtag_title") && s().find("hashtag_title")->isVisible());
    s().eval("Sockets.connected = true");

    // An empty title is asked for; a stored title in other digits is refused; neither is sent.
    std::size_t at = s().mark();
    // One mark covers both refused saves, so any create sent by either one would be seen.
    ASSERT_TRUE(s().click(s().find("hashtag_add")));
    ASSERT_TRUE(s().click(s().find("hashtag_save")));
    EXPECT_TRUE(s().waitUntil([&] { return s().findText("عنوان را وارد کنید") != nullptr; }));
    ASSERT_TRUE(s().typeInto(s().find("hashtag_title"), "برچسب ۱"));
    ASSERT_TRUE(s().click(s().find("hashtag_save")));
    EXPECT_TRUE(s().waitUntil([&] { return s().findText("این برچسب قبلا ثبت شده است") != nullptr; }));
    EXPECT_TRUE(s().requests("hashtag_create", at).empty());

    ASSERT_TRUE(s().typeInto(s().find("hashtag_title"), "فوری"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("hashtag_save")));
    EXPECT_EQ(request("hashtag_create", at).value("hashtag").toString(), "فوری");
    QString id;
    // The new hashtag's id is read from the settings screen's "rows" by its title.
    ASSERT_TRUE(s().waitUntil([&] { return !(id = idWhere("hashtag_settings", "rows", "title", "فوری")).isEmpty(); }));

    ASSERT_TRUE(s().click(s().find("hashtag_edit_" + id)));
    ASSERT_TRUE(s().typeInto(s().find("hashtag_title"), "خیلی فوری"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("hashtag_save")));
    const QJsonObject edit = request("hashtag_edit", at);
    EXPECT_EQ(edit.value("hashtag").toString(), "خیلی فوری");
    EXPECT_EQ(edit.value("hashtag_id").toString(), id);
    // Polled until the stored hashtag carries the new title.
    ASSERT_TRUE(s().waitUntil([&] { return json("Database.getSingleHashTag('" + id + "')").value("title").toString() == "خیلی فوری"; }));
    EXPECT_NE(s().findText("خیلی فوری"), nullptr);

    ASSERT_TRUE(s().click(s().find("hashtag_remove_" + id)));
    at = s().mark();
    ASSERT_TRUE(s().confirm());
    EXPECT_EQ(request("hashtag_remove", at).value("hashtag_id").toString(), id);
    ASSERT_TRUE(s().waitUntil([&] { return s().find("hashtag_row_" + id) == nullptr; }));
    // After removal, a lookup of the id answers with an object that has an "error" member.
    EXPECT_TRUE(json("Database.getSingleHashTag('" + id + "')").contains("error"));
}

TEST_F(NoteScreens, FileNoteCreatedEditedAndRemoved)
{
    // A fixture file that is opened through the store, so FileNotes receives the stored record.
    const QString file = "m1-f3";
    // Marked before the screen opens, so the note list request sent on opening is caught.
    std::size_t at = s().mark();
    s().eval("Templates.initial('files/FileNotes.qml', {'file': Database.getFile('" + file + "')})");
    ASSERT_TRUE(waitFor("file_notes"));
    const QJsonObject list = request("file_note_list", at);
    EXPECT_EQ(list.value("file_id").toString(), file);
    // Typing only begins after loading ends and the stack is no longer busy.
    ASSERT_TRUE(s().until("!Stacks.last().loading && !Stacks.stack.busy"));

    ASSERT_TRUE(s().typeInto(s().find("chat_input"), "مالک فردا پاسخ می دهد"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("chat_send")));
    const QJsonObject created = request("file_note_create", at);
    EXPECT_EQ(created.value("message").toString(), "مالک فردا پاسخ می دهد");
    // A note typed in the chat input is sent with type 1.
    EXPECT_EQ(created.value("type").toInt(), 1);
    EXPECT_EQ(created.value("file_id").toString(), file);
    QString id;
    // The id is taken from the chat's "raw" rows by message text, and the bubble is then found by
    // that id.
    ASSERT_TRUE(s().waitUntil([&] { return !(id = idWhere("file_notes_chat", "raw", "message", "مالک فردا پاسخ می دهد")).isEmpty(); }));
    ASSERT_TRUE(waitFor("chat_message_" + id));
    // The stored file counts activities; a new note makes the count positive.
    EXPECT_GT(s().eval("Database.getFile('" + file + "').activity_count").toInt(), 0);

    // The second child of the message item is treated as the bubble that receives the clicks.
    QQuickItem *bubble = s().find("chat_message_" + id)->childItems().at(1);
    ASSERT_TRUE(s().click(bubble, Qt::RightButton));
    // The menu unfolds from the pointer leftwards, as every menu of the program does.
    QObject *popup = s().window()->findChild<QObject *>("chatMessageMenu");
    ASSERT_TRUE(popup);
    ASSERT_TRUE(s().waitUntil([&] { return popup->property("opened").toBool(); }));
    // Gives the menu's opening transition time to end before its position is measured.
    s().wait(150);
    // The popup's visual item is the parent of its contentItem; that item's scene rectangle is
    // what the checks measure.
    auto *menu = qobject_cast<QQuickItem *>(popup->property("contentItem").value<QObject *>())->parentItem();
    const QPointF pointer = bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2));
    const QRectF shown = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    // Within 1.5 pixels, the menu's right edge sits at the pointer's x and its top at the
    // pointer's y.
    EXPECT_NEAR(shown.right(), pointer.x(), 1.5);
    EXPECT_NEAR(shown.top(), pointer.y(), 1.5);
    ASSERT_TRUE(s().click(s().find("chat_menu_edit")));
    ASSERT_TRUE(s().typeInto(s().find("chat_input"), "مالک پس فردا پاسخ می دهد"));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("chat_send")));
    const QJsonObject edited = request("file_note_edit", at);
    EXPECT_EQ(edited.value("_id").toString(), id);
    ASSERT_TRUE(s().waitUntil([&] { return s().findText("مالک پس فردا پاسخ می دهد") != nullptr; }));
    s().grab("file_notes_chat");

    const int count = s().eval("Database.getFile('" + file + "').activity_count").toInt();
    ASSERT_TRUE(s().click(s().find("chat_message_" + id)->childItems().at(1), Qt::RightButton));
    at = s().mark();
    ASSERT_TRUE(s().click(s().find("chat_menu_remove")));
    // The removal is sent only after the confirm dialog is accepted.
    ASSERT_TRUE(s().confirm()) << "it asks first";
    EXPECT_EQ(request("file_note_remove", at).value("_id").toString(), id);
    ASSERT_TRUE(s().waitUntil([&] { return s().find("chat_message_" + id) == nullptr; }));
    EXPECT_EQ(s().eval("Database.getFile('" + file + "').activity_count").toInt(), count - 1);
}

// Offline a file's notes say so and wait for nothing, and the offline bar leaves their input in front.
TEST_F(NoteScreens, FileNotesOffline)
{
    // The app is told it is offline before the screen opens, so the screen never starts a load
    // that waits.
    s().eval("Sockets.connected = false");
    s().eval("Templates.initial('files/FileNotes.qml', {'file': Database.getFile('m1-f3')})");
    ASSERT_TRUE(waitFor("file_notes"));
    ASSERT_TRUE(s().until("!Stacks.stack.busy"));
    // The offline text is read from Sockets itself instead of being written into the test.
    const QString message = s().eval("Sockets.offlineMessage").toString();
    EXPECT_TRUE(s().waitUntil([&] { return s().findText(message) != nullptr; }));
    EXPECT_FALSE(s().eval("Stacks.last().loading").toBool());
    // The message has to go away by itself while still offline.
    ASSERT_TRUE(s().waitUntil([&] { return s().findText(message) == nullptr; })) << "the message goes";
    // An empty string means no item covers the chat input.
    EXPECT_EQ(s().notInFront(s().find("chat_input")).toStdString(), "");
    // Restores the connected flag for the tests that follow.
    s().eval("Sockets.connected = true");
}

} // namespace
