// The listing screens end to end: the real window, Sockets over TLS to the fixture agency server,
// a store of a few hundred downloaded files. Each change must reach the server first and reach
// the store only from the reply.
#include "screenbounds.h"
#include "screensession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlProperty>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

class Listings : public ScreenSuite
{
protected:
    // A reference bound to Listings::session further down, so each use reads whatever pointer the
    // suite holds at that moment, not a copy taken when the class was set up.
    static ScreenSession *const &s;

    // Opens the file list through the page container and waits for its first page.
    QQuickItem *openList(const QString &options, int atLeast = 1) { return s->openFileList(options, atLeast); }

    // The list on top.
    QQuickItem *current() const { return s->findTop(QStringLiteral("fileList")); }

    // Picks the invokeMethod form by which arguments are non-null. A null QVariant therefore
    // cannot be passed as a real argument: call(item, "m", QVariant()) calls the zero-argument
    // form. A null a with a non-null b still sends both.
    static QVariant call(QQuickItem *item, const char *method, const QVariant &a = {}, const QVariant &b = {})
    {
        QVariant ret;
        // b is tested first so that a two-argument method always gets both values, whatever a
        // holds.
        if (!b.isNull())
            QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, a), Q_ARG(QVariant, b));
        else if (!a.isNull())
            QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, a));
        else
            QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QVariant, ret));
        // If the invocation does not happen, ret is still a default QVariant, so callers see 0, an
        // empty map or an empty string rather than an error.
        return ret;
    }

    // Converts the list's rowAt map to a QJsonObject so tests can walk nested keys such as
    // status.pin with value().toObject().
    static QJsonObject row(QQuickItem *list, int i)
    {
        return QJsonObject::fromVariantMap(call(list, "rowAt", i).toMap());
    }

    static QJsonObject stored(const QString &id)
    {
        // Reads the file straight from the store, not from any list, so it shows what the reply
        // wrote. The id is spliced into a single-quoted JavaScript string. Tests treat a result
        // holding "error" as a file the store no longer has.
        return QJsonObject::fromVariantMap(s->eval("Database.getFile('" + id + "')").toMap());
    }

    // The menu entry of row i, confirmed.
    static void menu(QQuickItem *list, int i, const QString &title, bool confirm = true)
    {
        // A fatal assertion inside a void helper returns only from this helper. The calling test
        // carries on, and its later waits fail instead. The title is streamed so the log shows
        // which entry was not found.
        ASSERT_TRUE(s->chooseInRow(list, i, title, confirm)) << title.toStdString();
    }

    // Asks the list's fileView to jump to its last row; any next-page read is left to the list's
    // own reaction to that scroll. The returned string is always empty.
    static QString scrollToEnd(QQuickItem *list)
    {
        QQuickItem *view = list->findChild<QQuickItem *>(QStringLiteral("fileView"));
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        return {};
    }

    // An expression string, not a value: each evaluation reads the board afresh, so fields the app
    // writes later, such as order_field at the end of the sort test, are seen.
    static QString boardJs(int localId) { return QStringLiteral("Database.getTavorlin('', %1)").arg(localId); }

    // The n-th board (from 0) holding at least `least` live files, so each test works on its own.
    static int board(int n, int least)
    {
        // Walks local ids from 1 and stops at the first lookup whose result has error defined, so
        // boards are taken to be numbered without gaps. `n-- == 0` only runs when the count test
        // passes. With n = 1, the first qualifying board only turns n to 0, and the second
        // qualifying board is returned.
        for (int id = 1; id <= 400; ++id) {
            const QString b = boardJs(id);
            if (s->eval(b + ".error !== undefined").toBool())
                break;
            // The same count call the paging test makes with -1, -1, [] for every file. Here it
            // uses the board's own trade type, property type and filter, with false as the last
            // argument in both places.
            const int count =
                s->eval("Database.getFilesCount(" + b + ".trade_type, " + b + ".property_type, " + b + ".filter, false)").toInt();
            if (count >= least && n-- == 0)
                return id;
        }
        // Non-fatal, so the test still runs on board 1 and its own expectations report what goes
        // wrong there.
        ADD_FAILURE() << "no board with " << least << " files";
        return 1;
    }
};

// Out-of-class definition of the static reference; it aliases the suite's session pointer itself.
ScreenSession *const &Listings::s = Listings::session;

TEST_F(Listings, PagesByScrollingEachPageOnce)
{
    // Waiting for at least 50 rows and then expecting exactly 50 pins the first page size.
    QQuickItem *list = openList("{'mode': 'tab', 'title': 'همه'}", 50);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 50);
    scrollToEnd(list);
    // One jump to the end must bring exactly one more page, 50 to 100, and end with loading false,
    // before the stress loop starts.
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == 100 && !list->property("loading").toBool(); }));

    // Scrolling on while a page loads asks for no page twice: every row is there once.
    for (int k = 0; k < 40; ++k) {
        // Forty jumps about 15 ms apart, roughly 600 ms in all, so most of them land while a page
        // is still being read.
        scrollToEnd(list);
        s->wait(15);
    }
    // Keeps nudging the view every 50 ms, for up to 20 s, until the list's options report no more
    // pages. A list that stops asking early would time out here.
    ASSERT_TRUE(s->waitUntil([&] {
        s->wait(50);
        scrollToEnd(list);
        return !list->property("options").toMap().value("load_more").toBool();
    }, 20000));
    const int count = list->property("count").toInt();
    // The tab has no filter, so its final count must equal every live file in the store.
    const int live = s->eval("Database.getFilesCount(-1, -1, [], false)").toInt();
    EXPECT_EQ(count, live);
    QSet<QString> ids;
    for (int i = 0; i < count; ++i)
        ids.insert(row(list, i).value("_id").toString());
    // A page asked for twice would put duplicate ids in the list; the set would then be smaller
    // than count.
    EXPECT_EQ(ids.size(), count);
}

TEST_F(Listings, PinRecycleRestoreAndFailedReplies)
{
    // The first board with at least two files; after the delete below, at least one row remains on
    // it.
    QQuickItem *list = openList("{'filterModel': " + boardJs(board(0, 2)) + "}");
    ASSERT_TRUE(list);
    const int before = list->property("count").toInt();
    QJsonObject f = row(list, 0);
    const QString id = f.value("_id").toString();
    // The starting pin state. Both the failed attempt and the real toggle are judged against it,
    // whatever the fixture file held.
    const bool pinned = f.value("status").toObject().value("pin").toBool();

    // A reply that is not ok changes neither the store nor the row.
    s->fail("property_action", "notok");
    // mark and replyMark note the current ends of the session's request and reply logs.
    // waitRequest and waitReply then only match entries that come after them.
    std::size_t m = s->mark();
    const std::size_t replied = s->replyMark();
    menu(list, 0, QStringLiteral("سنجاق"));
    ASSERT_FALSE(s->waitRequest("property_action", m).isEmpty());
    // Waiting for the reply itself makes the two checks below run after the app has handled the
    // refusal, not merely before it arrives.
    ASSERT_TRUE(s->waitReply("property_action_result", replied));
    EXPECT_EQ(stored(id).value("status").toObject().value("pin").toBool(), pinned);
    EXPECT_EQ(row(list, 0).value("status").toObject().value("pin").toBool(), pinned);

    m = s->mark();
    menu(list, 0, QStringLiteral("سنجاق"));
    QJsonObject sent = s->waitRequest("property_action", m).value("content").toObject();
    EXPECT_EQ(sent.value("key").toString(), "status.pin");
    // The request carries the toggled value, so the row and store checks that follow can only pass
    // once the server's ok comes back.
    EXPECT_EQ(sent.value("action").toArray().at(0).toObject().value("value").toBool(), !pinned);
    ASSERT_TRUE(s->waitUntil([&] { return row(list, 0).value("status").toObject().value("pin").toBool() == !pinned; }));
    EXPECT_EQ(stored(id).value("status").toObject().value("pin").toBool(), !pinned);

    // To the recycle bin: the board list drops the row, the header counts it.
    m = s->mark();
    menu(list, 0, QStringLiteral("حذف"));
    sent = s->waitRequest("property_action", m).value("content").toObject();
    EXPECT_EQ(sent.value("key").toString(), "status.delete");
    // The first action entry carries a human-readable log line; only a fragment of it is checked,
    // so the rest of the wording may change.
    const QString log = sent.value("action").toArray().at(0).toObject().value("log").toString();
    EXPECT_TRUE(log.contains("به سطل آشغال منتقل")) << log.toStdString();
    // A board list filters out binned files, so the row disappears; the count drop is the signal
    // that the reply was applied.
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before - 1; }));
    EXPECT_TRUE(stored(id).value("status").toObject().value("delete").toBool());
    // The header's recycleCount is expected to be exactly 1, so this board's bin is taken to be
    // empty before the test.
    EXPECT_EQ(list->property("recycleCount").toInt(), 1);
    // Back to the start, so the next openList builds a fresh list instead of stacking on this one.
    s->home();

    // Restoring in a tab list keeps the row and clears its mark.
    list = openList("{'mode': 'tab', 'filters': [{'key': 'status.delete', 'value': {'value_1': 'true', 'value_2': ''}}], "
                    "'view': 'recycle'}");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->property("count").toInt(), 1);
    m = s->mark();
    menu(list, 0, QStringLiteral("بازیابی فایل"));
    sent = s->waitRequest("property_action", m).value("content").toObject();
    // Restoring sends status.delete with value false.
    EXPECT_FALSE(sent.value("action").toArray().at(0).toObject().value("value").toBool());
    // Unlike a board list, the tab keeps the row after the restore; only its delete flag clears,
    // and the count stays 1.
    ASSERT_TRUE(s->waitUntil([&] { return !row(list, 0).value("status").toObject().value("delete").toBool(); }));
    EXPECT_EQ(list->property("count").toInt(), 1);
    EXPECT_FALSE(stored(id).value("status").toObject().value("delete").toBool());
}

// Back from the bin, a file restored there is on its board again and the bin counts it no more;
// a file in the bin shows the bin's menu in any list.
TEST_F(Listings, RestoredFileIsBackOnItsBoardAndBinnedRowsOfferRestore)
{
    // The fifth board with at least two files, chosen so this test does not touch the boards
    // earlier tests use.
    QQuickItem *list = openList("{'filterModel': " + boardJs(board(4, 2)) + "}", 2);
    ASSERT_TRUE(list);
    const int before = list->property("count").toInt();
    const QJsonObject file = row(list, 0);
    const QString id = file.value("_id").toString();
    menu(list, 0, QStringLiteral("حذف"));
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before - 1; }));
    QQuickItem *bin = list->findChild<QQuickItem *>(QStringLiteral("recycleButton"));
    // The bin button's text carries the board's bin count in parentheses; it is compared as a
    // whole string.
    EXPECT_EQ(bin->property("text").toString(), QStringLiteral("سطل آشغال (1)"));

    ASSERT_TRUE(s->click(bin));
    QQuickItem *recycle = nullptr;
    // current() is stored in recycle inside the condition, so when the wait ends it points at the
    // bin page, which must differ from the list and hold the one binned row.
    ASSERT_TRUE(s->waitUntil([&] { return (recycle = current()) != list && recycle && recycle->property("count").toInt() == 1; }));
    s->settle();
    menu(recycle, 0, QStringLiteral("بازیابی فایل"));
    ASSERT_TRUE(s->waitUntil([&] { return recycle->property("count").toInt() == 0; }));
    // Coming back must re-read the board: the count returns to before and, at 195, the restored
    // file is row 0.
    ASSERT_TRUE(s->click(recycle->findChild<QQuickItem *>(QStringLiteral("backButton"))));
    ASSERT_TRUE(s->waitUntil([&] { return current() == list && list->property("count").toInt() == before; }))
        << "the restored file is listed again";
    EXPECT_EQ(bin->property("text").toString(), QStringLiteral("سطل آشغال (0)"));
    ASSERT_EQ(call(list, "indexOf", id).toInt(), 0);

    // Binned again, it offers restoring in its customer's tab list.
    menu(list, 0, QStringLiteral("حذف"));
    // Waits on the store, not on the list, because the next step leaves this page.
    ASSERT_TRUE(s->waitUntil([&] { return stored(id).value("status").toObject().value("delete").toBool(); }));
    s->home();
    // ignoreDelete keeps binned files in this tab, filtered by the file's customer_ref; the binned
    // row must still offer the bin's restore entry here.
    list = openList("{'mode': 'tab', 'ignoreDelete': true, 'filters': [{'key': 'customer_ref', 'value': {'value_1': '"
                    + file.value("customer_ref").toString() + "', 'value_2': ''}}]}");
    ASSERT_TRUE(list);
    // indexOf gives -1 for an absent id, which the ASSERT_GE turns into a stop before a menu is
    // opened on a bad row.
    const int at = call(list, "indexOf", id).toInt();
    ASSERT_GE(at, 0);
    menu(list, at, QStringLiteral("بازیابی فایل"));
    ASSERT_TRUE(s->waitUntil([&] { return !stored(id).value("status").toObject().value("delete").toBool(); }));
    EXPECT_FALSE(row(list, at).value("status").toObject().value("delete").toBool());
}

// What is done on a page over the list (a copy from the detail, the bin emptied in its own view)
// shows on the list when the user comes back to it.
TEST_F(Listings, ACopyFromTheDetailAndAnEmptiedBinShowOnTheListBelow)
{
    // The seventh board with three or more files; the copy and the delete below both change its
    // count.
    QQuickItem *list = openList("{'filterModel': " + boardJs(board(6, 3)) + "}", 3);
    ASSERT_TRUE(list);
    const int before = list->property("count").toInt();
    // Outside selection mode, openFile pushes the file's detail page over the list.
    call(list, "openFile", 0);
    QQuickItem *detail = nullptr;
    // The detail is found on top and its menu button must be visible before the later clicks on
    // it.
    ASSERT_TRUE(s->waitUntil([&] {
        detail = s->findTop(QStringLiteral("fileDetail"));
        return detail && detail->findChild<QQuickItem *>(QStringLiteral("detailMenuButton"))->isVisible();
    }));
    s->settle();
    // The share text as it is shared goes to the clipboard.
    ASSERT_TRUE(s->click(detail->findChild<QQuickItem *>(QStringLiteral("detailCopyText"))));
    // The clipboard must match the share text the app builds from the stored file whose id the
    // detail holds.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              s->eval("Consts.get_share_text(Database.getFile('" + detail->property("file").toMap().value("_id").toString() + "'))").toString());
    EXPECT_TRUE(s->waitUntil([&] { return s->findText(QStringLiteral("متن فایل کپی شد")) != nullptr; }));
    // Marked before the menu is opened, so the copy request sent after the confirm is the one
    // matched.
    std::size_t m = s->mark();
    ASSERT_TRUE(s->click(detail->findChild<QQuickItem *>(QStringLiteral("detailMenuButton"))));
    ASSERT_TRUE(s->waitUntil([&] { return s->findText(QStringLiteral("کپی")) != nullptr; }));
    // Sending is offered; selecting several belongs to a list.
    EXPECT_TRUE(s->findText(QStringLiteral("ارسال فایل")) && !s->findText(QStringLiteral("انتخاب")));
    ASSERT_TRUE(s->clickText(QStringLiteral("کپی")) && s->confirm());
    ASSERT_FALSE(s->waitRequest("property_copy", m).isEmpty());
    // A pause after the copy request before leaving the detail; the list's count is then checked
    // on return.
    s->wait(300);
    ASSERT_TRUE(s->click(detail->findChild<QQuickItem *>(QStringLiteral("detailBack"))));
    // The copy made from the detail must appear in the list below, raising its count by one.
    EXPECT_TRUE(s->waitUntil([&] { return current() == list && list->property("count").toInt() == before + 1; }))
        << "the copy is listed: " << list->property("count").toInt();

    menu(list, 0, QStringLiteral("حذف"));
    QQuickItem *bin = list->findChild<QQuickItem *>(QStringLiteral("recycleButton"));
    // The bin text is compared only against the zero form, so any positive count passes.
    ASSERT_TRUE(s->waitUntil([&] { return bin->property("text").toString() != QStringLiteral("سطل آشغال (0)"); }));
    ASSERT_TRUE(s->click(bin));
    QQuickItem *recycle = nullptr;
    // The bin page must have rows and be done loading, or the row menu at 252 would have no row 0.
    ASSERT_TRUE(s->waitUntil([&] {
        recycle = current();
        return recycle && recycle != list && recycle->property("count").toInt() > 0 && !recycle->property("loading").toBool();
    }));
    s->settle();
    // The bin's emptying entry is offered from a row's menu.
    menu(recycle, 0, QStringLiteral("خالی کردن سطل آشغال"));
    ASSERT_TRUE(s->waitUntil([&] { return recycle->property("count").toInt() == 0; }));
    ASSERT_TRUE(s->click(recycle->findChild<QQuickItem *>(QStringLiteral("backButton"))));
    ASSERT_TRUE(s->waitUntil([&] { return current() == list; }));
    // The header below must drop back to a zero count once the user returns from the emptied bin.
    EXPECT_TRUE(s->waitUntil([&] { return bin->property("text").toString() == QStringLiteral("سطل آشغال (0)"); }))
        << bin->property("text").toString().toStdString();
}

TEST_F(Listings, ArchiveWithPickedDateOnEverySelectedFile)
{
    // Six rows at least: one file is archived alone, then three more together.
    QQuickItem *list = openList("{'filterModel': " + boardJs(board(1, 6)) + "}", 6);
    ASSERT_TRUE(list);
    const int before = list->property("count").toInt();
    // The app's Dates helper gives the timestamp for year 1402, month 1, day 15. setHours(0, 0, 0,
    // 0) moves it to local midnight and returns the milliseconds that the requests and store must
    // carry.
    const qlonglong picked = s->eval("new Date(Dates.jalali_to_timestamp(1402, 1, 15)).setHours(0, 0, 0, 0)").toLongLong();

    // Sets the archive dialog's year, month and day and confirms it. A failed ASSERT here returns
    // only from the lambda.
    auto pickDate = [&] {
        // The dialog is given 200 ms to appear before its fields are looked up.
        s->wait(200);
        QQuickItem *year = s->find("archiveYear");
        ASSERT_TRUE(year);
        year->setProperty("value", 1402);
        s->find("archiveMonth")->setProperty("value", 1);
        s->find("archiveDay")->setProperty("value", 15);
        ASSERT_TRUE(s->clickText(QStringLiteral("تایید")));
    };

    const QString one = row(list, 0).value("_id").toString();
    // The trade_ref before archiving; the expected value is derived from it.
    const int trade = row(list, 0).value("trade_ref").toInt();
    std::size_t m = s->mark();
    menu(list, 0, QStringLiteral("بایگانی"));
    pickDate();
    QJsonObject sent = s->waitRequest("property_action", m).value("content").toObject();
    EXPECT_EQ(sent.value("key").toString(), "trade_ref");
    QJsonObject entry = sent.value("action").toArray().at(0).toObject();
    // Archiving is sent as a trade_ref change to the old value plus 8; a row with trade_ref 2, for
    // example, must be sent as 10.
    EXPECT_EQ(entry.value("value").toInt(), trade + 8);
    // JSON numbers arrive as doubles, so the date is cast to qlonglong before it is compared with
    // the millisecond value.
    EXPECT_EQ(qlonglong(entry.value("date").toDouble()), picked);
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before - 1; }));
    EXPECT_EQ(stored(one).value("trade_ref").toInt(), trade + 8);
    // The store's register date becomes the picked day, not the time of the click.
    EXPECT_EQ(qlonglong(stored(one).value("dates").toObject().value("register").toDouble()), picked);

    // Three files picked at once: one request, the day on every entry.
    menu(list, 0, QStringLiteral("انتخاب"), false);
    QStringList ids;
    // In selection mode openFile ticks row i instead of opening it. Rows 0 to 2 here are the ones
    // after the first archived file left.
    for (int i = 0; i < 3; ++i) {
        call(list, "openFile", i);
        ids << row(list, i).value("_id").toString();
    }
    m = s->mark();
    QQuickItem *bar = s->find("selectionBar");
    ASSERT_TRUE(bar && bar->isVisible());
    // The archive button of the selection bar, followed by its confirm.
    ASSERT_TRUE(s->clickText(QStringLiteral("بایگانی")) && s->confirm());
    pickDate();
    sent = s->waitRequest("property_action", m).value("content").toObject();
    const QJsonArray entries = sent.value("action").toArray();
    // One entry per ticked file, all in the single request that the count at 311 checks.
    ASSERT_EQ(entries.size(), 3);
    for (const QJsonValue &e : entries)
        EXPECT_EQ(qlonglong(e.toObject().value("date").toDouble()), picked);
    // before - 4: the one file archived alone plus the three archived together.
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before - 4; }));
    for (const QString &id : ids)
        EXPECT_EQ(qlonglong(stored(id).value("dates").toObject().value("register").toDouble()), picked) << id.toStdString();
    // Exactly one property_action request since the mark: the three files went in one batch.
    EXPECT_EQ(s->requests("property_action", m).size(), 1u);
}

TEST_F(Listings, DeleteForeverEmptyBinAndCopy)
{
    // The board is looked up once and reused for all four lists this test opens.
    const int five = board(2, 4);
    QQuickItem *list = openList("{'filterModel': " + boardJs(five) + "}", 3);
    ASSERT_TRUE(list);
    const QString a = row(list, 0).value("_id").toString();
    const QString b = row(list, 1).value("_id").toString();
    // Row 0 is binned twice. After the first, the old row 1 moves up, so the second wait is on b
    // (k = 1).
    for (int k = 0; k < 2; ++k) {
        std::size_t m = s->mark();
        menu(list, 0, QStringLiteral("حذف"));
        ASSERT_FALSE(s->waitRequest("property_action", m).isEmpty());
        ASSERT_TRUE(s->waitUntil([&] { return stored(k ? b : a).value("status").toObject().value("delete").toBool(); }));
    }
    s->home();

    // The same board in its recycle view, holding the two files binned above.
    list = openList("{'filterModel': " + boardJs(five) + ", 'view': 'recycle'}", 2);
    ASSERT_TRUE(list);
    std::size_t m = s->mark();
    menu(list, 0, QStringLiteral("حذف برای همیشه"));
    // The id of the file deleted for good is read from the first action entry of the request that
    // was actually sent.
    const QString gone = QJsonDocument(s->waitRequest("property_action", m).value("content").toObject())
                             .object().value("action").toArray().at(0).toObject().value("file_id").toString();
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == 1; }));
    // Deleted for good, the file is gone from the store, so the lookup reports an error.
    EXPECT_TRUE(stored(gone).contains("error"));

    // Emptying the bin waits for the server: an unanswered request leaves the store alone.
    const QString left = row(list, 0).value("_id").toString();
    // "silent" arms the server for property_clean. The test's own comment says this request goes
    // unanswered.
    s->fail("property_clean", "silent");
    m = s->mark();
    menu(list, 0, QStringLiteral("خالی کردن سطل آشغال"));
    const QJsonObject clean = s->waitRequest("property_clean", m).value("content").toObject();
    // The emptying request carries a filter list, and its last element is keyed on status.delete.
    EXPECT_EQ(clean.value("filter").toArray().last().toObject().value("key").toString(), "status.delete");
    // Half a second without an answer must leave the remaining bin file in the store.
    s->wait(500);
    EXPECT_FALSE(stored(left).contains("error"));
    m = s->mark();
    // Asked again, this time answered, the clean removes the file from the store and from the bin
    // view.
    menu(list, 0, QStringLiteral("خالی کردن سطل آشغال"));
    ASSERT_FALSE(s->waitRequest("property_clean", m).isEmpty());
    ASSERT_TRUE(s->waitUntil([&] { return stored(left).contains("error"); }));
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == 0 && !list->property("loading").toBool(); }));
    s->home();

    // A copy is stored from the reply and shows in the list.
    list = openList("{'filterModel': " + boardJs(five) + "}");
    ASSERT_TRUE(list);
    const int before = list->property("count").toInt();
    m = s->mark();
    menu(list, 0, QStringLiteral("کپی"));
    const QJsonObject copy = s->waitRequest("property_copy", m);
    // The copy request carries the same file_id in its payload and in its content.
    EXPECT_EQ(copy.value("payload").toObject().value("file_id").toString(),
              copy.value("content").toObject().value("file_id").toString());
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before + 1; }));

    // An agent without a name is listed by the mobile, in the editor's agent box and the send dialog;
    // with nobody ticked the send dialog stays and says so.
    const QJsonArray agents = s->list("initial_agent");
    // Copies of the last fixture agent and of its agent_ref. Only the copy's name_family is
    // emptied, so the original array can be pushed again at 407.
    QJsonObject nameless = agents.last().toObject(), person = nameless["agent_ref"].toObject();
    person["name_family"] = "";
    nameless["agent_ref"] = person;
    // An agent_edit notice carrying the nameless copy.
    s->push("account_notify", "agent_edit", nameless, {{"user_id", "m1"}});
    // Index 2: the store is expected to hold three agents, with the edited one last.
    ASSERT_TRUE(s->until("Database.getAgentList()[2].name_family === ''"));
    menu(list, 0, QStringLiteral("ارسال فایل"), false);
    ASSERT_TRUE(s->waitUntil([&] { return s->findTop("access_2"); }));
    // access_2's label shows the agent's mobile in place of the missing name.
    EXPECT_EQ(s->findTop("access_2")->property("label").toString(), person["mobile"].toString());
    ASSERT_TRUE(s->click(s->findTop("accessSubmit")));
    // With no agent ticked, submitting keeps the dialog open and shows its message.
    EXPECT_TRUE(s->waitUntil([&] { return s->findText(QStringLiteral("کاربری انتخاب نشده است")); }) && s->findTop("accessSubmit"));
    // Escape closes the send dialog before the editor is opened.
    s->key(Qt::Key_Escape);
    menu(list, 0, QStringLiteral("ویرایش"), false);
    ASSERT_TRUE(s->waitUntil([&] { return s->findTop("agent"); }));
    // The editor's agent box also lists the nameless agent by mobile, as its last entry.
    EXPECT_EQ(s->findTop("agent")->property("model").toStringList().last(), person["mobile"].toString());
    s->home();
    // The editor sits on top, so the list is reopened for the send cases.
    ASSERT_TRUE(list = openList("{'filterModel': " + boardJs(five) + "}"));

    // Sent to the agents ticked, after the question; the answer, ok or not, is shown.
    for (const auto &[tick, fail, shown] : {std::tuple{"selectAll", "", "فایل با موفقیت ارسال شد"}, {"access_1", "notok", "خطای آزمایشی سرور"}}) {
        if (*fail)
            s->fail("property_send", fail);
        m = s->mark();
        menu(list, 0, QStringLiteral("ارسال فایل"), false);
        ASSERT_TRUE(s->waitUntil([&] { return s->findTop(tick); }) && s->click(s->findTop(tick)) && s->click(s->findTop("accessSubmit")));
        // Nothing is sent before the confirm question is answered.
        EXPECT_TRUE(s->requests("property_send", m).empty() && s->confirm());
        const QJsonObject sent = s->waitRequest("property_send", m).value("content").toObject();
        // The send names the row's own file id and property_ref.
        EXPECT_EQ(QJsonArray({sent.value("file_id"), sent.value("property_id")}),
                  QJsonArray({row(list, 0).value("_id"), row(list, 0).value("property_ref")}));
        // One agent for the single tick; every fixture agent for selectAll.
        EXPECT_EQ(sent.value("agents").toArray().size(), *fail ? 1 : s->list("initial_agent").size());
        EXPECT_TRUE(s->waitUntil([&] { return s->findText(QString::fromUtf8(shown)); })) << shown;
    }

    // With every agent removed the send has nobody to go to; the agents come back after (without their files).
    for (const QJsonValue &a : agents)
        s->push("account_notify", "agent_remove",
                QJsonObject{{"remove", QJsonObject{{"user_ref", "m1"}, {"agent_ref", a["agent_ref"]["_id"]}}}});
    // Every agent_remove notice must be applied before the send is tried with nobody left.
    ASSERT_TRUE(s->until("Database.getAgentList().length === 0"));
    menu(list, 0, QStringLiteral("ارسال فایل"), false);
    EXPECT_TRUE(s->waitUntil([&] { return s->findText(QStringLiteral("مشاوری برای ارسال وجود ندارد")); }));
    for (const QJsonValue &a : agents)
        s->push("account_notify", "agent_create", a, {{"user_id", "m1"}});
    // Recreated from the saved array, so the third agent has its name again.
    EXPECT_TRUE(s->until("Database.getAgentList().length === 3 && Database.getAgentList()[2].name_family !== ''"));
}

TEST_F(Listings, MatchTagsAndSortPersists)
{
    // A sale with a buyer at its price: the same tag twice clears it.
    const QString sale = s->eval("Database.getFileByCode(1)._id").toString();
    // A fixture file cloned into buyer-1 with trade_ref 5 and its own code, then pushed as an edit
    // notice so it reaches the store.
    QJsonObject buyer0 = s->list("initial_property").at(0).toObject();
    buyer0["_id"] = "buyer-1";
    buyer0["trade_ref"] = 5;
    buyer0["code"] = QJsonObject{{"auto", 777001}, {"manual", ""}};
    s->push("property_notify", "edit", QJsonObject{{"file", buyer0}});
    ASSERT_TRUE(s->waitUntil([&] { return !stored("buyer-1").contains("error"); }));
    // Opens the match list for the sale; its first row's id is taken as the buyer at 426.
    s->eval("Templates.initial('generals/StackContent.qml', {'contentType': 'match', 'options': {'file': Database.getFile('"
            + sale + "')}})");
    QQuickItem *list = nullptr;
    ASSERT_TRUE(s->waitUntil([&] { list = current(); return list && list->property("count").toInt() > 0; }));
    const QString buyer = row(list, 0).value("_id").toString();
    std::size_t m = s->mark();
    // The tag entry is used without a confirm.
    menu(list, 0, QStringLiteral("علامت گذاری 1"), false);
    QJsonObject tag = s->waitRequest("property_tag", m).value("content").toObject();
    // Status 0 sets the tag on the pair of sale file_id and tag_for buyer; the same entry again at
    // 441 sends -1.
    EXPECT_EQ(tag.value("status").toInt(), 0);
    EXPECT_EQ(tag.value("file_id").toString(), sale);
    EXPECT_EQ(tag.value("tag_for").toString(), buyer);
    ASSERT_TRUE(s->waitUntil([&] { return row(list, 0).value("tag_status").toInt() == 0; }));
    // Its mark stands inside the card, beside a long trade and property.
    QQuickItem *mark = nullptr;
    ASSERT_TRUE(s->waitUntil([&] { return (mark = s->findTop("tagMark")) != nullptr; }) && s->drawn());
    // The tag's drawn rectangle must lie inside the scene rectangle of its ancestor three parents
    // up.
    EXPECT_TRUE(sceneRect(mark->parentItem()->parentItem()->parentItem()).contains(drawnRect(mark)));
    m = s->mark();
    menu(list, 0, QStringLiteral("علامت گذاری 1"), false);
    tag = s->waitRequest("property_tag", m).value("content").toObject();
    EXPECT_EQ(tag.value("status").toInt(), -1);
    ASSERT_TRUE(s->waitUntil([&] { return row(list, 0).value("tag_status").toInt() == -1; }));
    s->home();

    // The sort dialog reorders by code, ascending, and the board keeps the choice.
    const int two = board(3, 3);
    list = openList("{'filterModel': " + boardJs(two) + "}", 2);
    ASSERT_TRUE(list);
    ASSERT_TRUE(s->click(list->findChild<QQuickItem *>(QStringLiteral("sortButton"))));
    s->wait(200);
    ASSERT_TRUE(s->clickText(QStringLiteral("کد فایل")));
    ASSERT_TRUE(s->clickText(QStringLiteral("صعودی")));
    ASSERT_TRUE(s->clickText(QStringLiteral("تایید")));
    // Rows 0 and 1 must be in ascending auto code once reading is done.
    ASSERT_TRUE(s->waitUntil([&] {
        return list->property("count").toInt() > 1 && !list->property("loading").toBool()
            && row(list, 0).value("code").toObject().value("auto").toInt()
                   < row(list, 1).value("code").toObject().value("auto").toInt();
    }));
    // The choice is written to the board itself, as order_field and order_type, so it persists
    // past this list.
    EXPECT_EQ(s->eval(boardJs(two) + ".order_field").toString(), "auto_code");
    EXPECT_EQ(s->eval(boardJs(two) + ".order_type").toString(), "asc");
}

TEST_F(Listings, PushedNoticeShowsAndDetailMarksSeen)
{
    QQuickItem *list = openList("{'mode': 'tab', 'title': 'همه'}", 50);
    ASSERT_TRUE(list);
    // A fixture file cloned under a new id and code, with register and create dates set, and
    // pushed as a create notice.
    QJsonObject file = s->list("initial_property").at(7).toObject();
    file["_id"] = "pushed-1";
    file["code"] = QJsonObject{{"auto", 777777}, {"manual", ""}};
    file["dates"] = QJsonObject{{"register", 4102444800000.0}, {"create", 4102444800000.0}};
    s->push("property_notify", "create", QJsonObject{{"file", file}, {"register_id", "someone"}});
    // The pushed file is expected as row 0, and unseen.
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() > 0 && row(list, 0).value("_id") == "pushed-1"; }));
    EXPECT_FALSE(row(list, 0).value("seen").toBool());

    // The detail tells the server; the store marks it seen from the reply.
    std::size_t m = s->mark();
    // Opening the detail sends property_seen listing the file's code.
    call(list, "openFile", 0);
    const QJsonObject seen = s->waitRequest("property_seen", m).value("content").toObject();
    EXPECT_EQ(seen.value("code").toArray().at(0).toInt(), 777777);
    // The store's seen flag is checked after the request, because it is set from the reply.
    ASSERT_TRUE(s->waitUntil([&] { return stored("pushed-1").value("seen").toBool(); }));
}

} // namespace

namespace {

// A geocoding service on 127.0.0.1 answering every request with the status and body it is given.
class Geocoder
{
public:
    // Port 0 lets the system pick a free port; host() reads the one chosen.
    Geocoder()
    {
        server.listen(QHostAddress::LocalHost, 0);
        // One readyRead handler per accepted connection; all of them share the single buffer.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                // Bytes are gathered until the blank line that ends HTTP headers. Only the header
                // part is awaited, so a request body would not be waited for.
                buffer += socket->readAll();
                if (!buffer.contains("\r\n\r\n"))
                    return;
                // The whole raw request, headers included, is logged for the tests to inspect.
                requests << QString::fromUtf8(buffer);
                buffer.clear();
                const QByteArray body = answer.toUtf8();
                // Any status other than 200 gets the reason phrase "Not Found". Content-Length
                // counts UTF-8 bytes, not characters.
                socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
                              + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                // Connection: close and a disconnect after each answer, so every search opens a
                // fresh connection.
                socket->disconnectFromHost();
            });
        });
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }

    QTcpServer server;
    QByteArray buffer;
    QStringList requests;
    // status and answer are read when a request arrives, so a test sets them before it triggers
    // the search.
    int status = 200;
    QString answer;
};

} // namespace

// The detail lists the features chosen on the form, card by card, and the hashtags.
TEST_F(Listings, DetailShowsFeaturesAndHashtags)
{
    // The id of the third fixture hashtag, attached to the saved file below.
    const QString tag = s->list("initial_hashtag").at(2).toObject().value("_id").toString();
    // A file saved straight into the store with two joints keys and one hashtag, then opened by
    // id.
    s->eval("Database.saveFiles([{'_id': 'features-1', 'user_ref': Account.userId(), 'trade_ref': 1, 'type': 50, "
            "'code': {'auto': 870001}, 'joints': [250, 251], 'hashtag': ['" + tag + "']}])");
    const QString first = s->eval("Database.getFieldByKeys('250', 'joints', true).title").toString();
    const QString second = s->eval("Database.getFieldByKeys('251', 'joints', true).title").toString();
    // A non-empty title keeps the contains check at 534 from passing trivially.
    ASSERT_FALSE(first.isEmpty());
    s->eval("Templates.initial('files/FileDetail.qml', {'fileId': 'features-1'})");
    ASSERT_TRUE(s->until("Stacks.last().objectName === 'fileDetail' && Stacks.last().file !== null"));
    s->settle();
    // The detail's facts are stringified to JSON so both titles can be found in one string.
    const QString facts = s->eval("JSON.stringify(Stacks.last().facts())").toString();
    EXPECT_TRUE(facts.contains(first) && facts.contains(second)) << facts.toStdString();
    // The tag is shown with a leading #, by its title.
    const QString tags = "#" + s->list("initial_hashtag").at(2).toObject().value("title").toString();
    EXPECT_NE(s->findText(tags), nullptr) << tags.toStdString();
    EXPECT_NE(s->findText(QStringLiteral("برچسب ها")), nullptr);
}

TEST_F(Listings, PlaceSearchTitlesAndNoResult)
{
    Geocoder geo;
    // Points the app's geocoding host at the local server, together with the map plugin this test
    // uses.
    s->eval("Settings.app_data.map_plugin = 'itemsoverlay'; Settings.app_data.geocode_host = '" + geo.host() + "'");
    s->eval("Templates.initial('map/GoogleMap.qml')");
    ASSERT_TRUE(s->until("Stacks.last().map !== null"));
    s->wait(300);
    // Two results: the first has suburb and road, the second district and a hamlet holding markup.
    // The expected titles at 551 and 552 join two address parts with " - " and keep the markup as
    // text.
    geo.answer = QStringLiteral(R"([{"lat": "35.75", "lon": "51.41", "address": {"district": "منطقه ۳", "suburb": "ونک", "road": "ملاصدرا"}},
                                   {"lat": "35.70", "lon": "51.30", "address": {"district": "منطقه ۹", "hamlet": "<b>ده</b>"}}])");
    ASSERT_TRUE(s->typeInto(s->find("placeSearch"), QStringLiteral("ونک")));
    ASSERT_TRUE(s->clickText(QStringLiteral("جستجو")));
    ASSERT_TRUE(s->waitUntil([&] { return s->findText(QStringLiteral("ونک - ملاصدرا")) != nullptr; }));
    EXPECT_TRUE(s->findText(QStringLiteral("منطقه ۹ - <b>ده</b>")));
    // One search makes exactly one request.
    ASSERT_EQ(geo.requests.size(), 1);
    // The typed text is sent percent-encoded as UTF-8 in q, after the fixed format, language,
    // detail and limit parameters.
    EXPECT_TRUE(geo.requests[0].startsWith(
        "GET /search.php?format=json&accept-language=fa&addressdetails=1&limit=5&q=%D9%88%D9%86%DA%A9 "))
        << geo.requests[0].toStdString();
    EXPECT_TRUE(geo.requests[0].contains("Content-Type: application/x-www-form-urlencoded"));
    // Choosing a result centres the map on its lat and lon, which the answer gives as strings.
    ASSERT_TRUE(s->clickText(QStringLiteral("ونک - ملاصدرا")));
    EXPECT_NEAR(s->eval("Stacks.last().map.center.latitude").toDouble(), 35.75, 1e-6);
    EXPECT_NEAR(s->eval("Stacks.last().map.center.longitude").toDouble(), 51.41, 1e-6);

    // A missing page and an empty answer both say there is no result; no address asks nothing.
    for (int status : {404, 200}) {
        geo.status = status;
        geo.answer = status == 404 ? "not here" : "[]";
        ASSERT_TRUE(s->clickText(QStringLiteral("جستجو")));
        ASSERT_TRUE(s->until("Stacks.last().message === 'نتیجه ای یافت نشد'")) << status;
        // The message is cleared so that the next case's until sees a fresh one.
        s->eval("Stacks.last().message = ''");
    }
    s->home();
    // With an empty host the search answers at once, and the request count stays where it was.
    s->eval("Settings.app_data.geocode_host = ''");
    s->eval("Templates.initial('map/GoogleMap.qml')");
    ASSERT_TRUE(s->until("Stacks.last().map !== null"));
    const int asked = geo.requests.size();
    s->eval("Stacks.last().searchPlace('ونک')");
    EXPECT_EQ(s->eval("Stacks.last().message").toString(), QStringLiteral("نتیجه ای یافت نشد"));
    s->wait(200);
    EXPECT_EQ(geo.requests.size(), asked);
}

TEST_F(Listings, MapShowsTheRegionsOffersAndColleagueAdsAreStored)
{
    // Same map plugin setting as the place search test; the map's markers are awaited.
    s->eval("Settings.app_data.map_plugin = 'itemsoverlay'");
    s->eval("Templates.initial('files/map/UMap.qml')");
    ASSERT_TRUE(s->until("Stacks.last().markers.length > 0"));
    // Counts markers whose trade_ref is outside 1 to 4 or whose position is outside the box, and
    // expects none. It returns the marker count.
    auto check = [&](const QVariantMap &box) {
        const QVariantList markers = s->eval("Stacks.last().markers").toList();
        int wrong = 0;
        for (const QVariant &v : markers) {
            const QVariantMap f = v.toMap();
            const int trade = f.value("trade_ref").toInt();
            const QVariantMap at = f.value("map").toMap();
            wrong += trade < 1 || trade > 4 || at.value("lat").toDouble() < box.value("south").toDouble()
                     || at.value("lat").toDouble() > box.value("north").toDouble()
                     || at.value("lng").toDouble() < box.value("west").toDouble()
                     || at.value("lng").toDouble() > box.value("east").toDouble();
        }
        EXPECT_EQ(wrong, 0);
        return markers.size();
    };
    EXPECT_GT(check(s->eval("Stacks.last().mapView.visibleBox()").toMap()), 0);

    // "More" doubles the distance around the centre each time and searches that box.
    s->eval("Stacks.last().mapView.more()");
    const double once = s->eval("Stacks.last().mapView.distance").toDouble();
    s->eval("Stacks.last().mapView.more()");
    EXPECT_DOUBLE_EQ(s->eval("Stacks.last().mapView.distance").toDouble(), 2 * once);
    ASSERT_TRUE(s->until("!Stacks.last().loading"));
    // Latitude bounds are the centre ± distance over the 6371009 m Earth radius, in degrees. A
    // distance of 111195 m gives about 1 degree. West and east are left at ±180, so only latitude
    // is checked.
    const QVariantMap box = s->eval("(function (v) { var c = v.map.center; var d = v.distance; return {"
                                    "south: c.latitude - d / 6371009 * 180 / Math.PI, north: c.latitude + d / 6371009 * 180 / Math.PI,"
                                    "west: -180, east: 180} })(Stacks.last().mapView)").toMap();
    check(box);

    // A click on a marker opens that file in full: the map is centred on one and clicked there.
    s->eval("(function (v) { var geo = Qt.createQmlObject('import QtPositioning 5.15; import QtQml 2.15; QtObject { "
            "function at(a, b) { return QtPositioning.coordinate(a, b) } }', v); var f = v.markers[v.markers.length - 1];"
            "v.map.center = geo.at(f.map.lat, f.map.lng) })(Stacks.last().mapView)");
    ASSERT_TRUE(s->until("!Stacks.last().loading && Stacks.last().markers.length > 0"));
    // 500 ms after reloading, before the marker at the view's centre is looked up.
    s->wait(500);
    // The file of the marker at the view's centre, or an empty map if there is none.
    const QVariantMap hit =
        s->eval("(function (v) { var f = v.markerAt(v.width / 2, v.height / 2); return f ? {id: f._id, trade: f.trade_ref, "
                "lat: f.map.lat} : {} })(Stacks.last().mapView)").toMap();
    ASSERT_FALSE(hit.isEmpty());
    // The overlay click must open that same file, as its id, trade and latitude show.
    ASSERT_TRUE(s->click(s->find("markerOverlay")));
    ASSERT_TRUE(s->until("Stacks.last().objectName === 'fileDetail' && Stacks.last().file !== null"));
    const QVariantMap shown = s->eval("Stacks.last().file").toMap();
    EXPECT_EQ(shown.value("_id"), hit.value("id"));
    EXPECT_EQ(shown.value("trade_ref").toInt(), hit.value("trade").toInt());
    EXPECT_DOUBLE_EQ(shown.value("map").toMap().value("lat").toDouble(), hit.value("lat").toDouble());
    s->home();

    // Another agency's ads: asked with "seen" on the first page, stored, then read back.
    std::size_t m = s->mark();
    // A colleague-mode list for another agency's id.
    s->eval("Templates.initial('generals/StackContent.qml', {'contentType': 'fileList', 'options': {'mode': 'colleague', "
            "'colleague': {'_id': 'agency-2', 'name': 'همکار'}}})");
    const QJsonObject asked = s->waitRequest("property_colleague", m).value("content").toObject();
    // The first page's request carries seen true and the colleague's id.
    EXPECT_TRUE(asked.value("seen").toBool());
    EXPECT_EQ(asked.value("colleague_id").toString(), "agency-2");
    QQuickItem *list = nullptr;
    ASSERT_TRUE(s->waitUntil([&] { list = current(); return list && list->property("count").toInt() > 0; }));
    const QJsonObject first = row(list, 0);
    // The stored rows carry status.ad_colleague and the colleague's id as user_id.
    EXPECT_TRUE(first.value("status").toObject().value("ad_colleague").toBool());
    EXPECT_EQ(first.value("user_id").toString(), "agency-2");
}

TEST_F(Listings, BoardListRemembersItsScrollPosition)
{
    // Eight or more files in row layout, so the list can be scrolled.
    const int id = board(4, 8);
    // In rows, so a board's files are taller than the window.
    s->eval("Settings.app_data.file_list_show_type = {'grid': false, 'row': true}");
    QQuickItem *list = openList("{'filterModel': " + boardJs(id) + "}", 8);
    ASSERT_TRUE(list);
    QQuickItem *view = list->findChild<QQuickItem *>(QStringLiteral("fileView"));
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    ASSERT_TRUE(s->waitUntil([&] { return view->property("contentY").toDouble() > 0; }));
    // 800 ms for the view to come to rest before its position is taken.
    s->wait(800);
    const double y = view->property("contentY").toDouble();
    s->home();
    s->wait(300);
    list = openList("{'filterModel': " + boardJs(id) + "}", 8);
    ASSERT_TRUE(list);
    view = list->findChild<QQuickItem *>(QStringLiteral("fileView"));
    ASSERT_TRUE(s->waitUntil([&] { return view->property("contentY").toDouble() > 0; }));
    // The reopened list returns to the saved position, within one pixel.
    EXPECT_NEAR(view->property("contentY").toDouble(), y, 1.0);

    // In a taller window the same files end sooner: the kept position stops at the end, by the cards.
    s->home();
    const QSize size = s->window()->size();
    // 300 px taller, so the same content needs less scrolling to reach its end.
    s->window()->resize(size.width(), size.height() + 300);
    list = openList("{'filterModel': " + boardJs(id) + "}", 8);
    view = list->findChild<QQuickItem *>(QStringLiteral("fileView"));
    // The test waits for the list's restoreTo to reach 0 before it measures.
    ASSERT_TRUE(s->waitUntil([&] { return list->property("restoreTo").toDouble() == 0; }));
    s->settle();
    // end is the largest possible scroll, and 0 when everything fits. If y was 900 and end is now
    // 600, contentY past originY is expected at 600.
    const double end = std::max(0.0, view->property("contentHeight").toDouble() - view->height());
    EXPECT_NEAR(view->property("contentY").toDouble() - view->property("originY").toDouble(), std::min(y, end), 0.5);
    s->home();
    s->window()->resize(size);
}

// What the user holds outlives the list's reads in place: ticks and the scroll position after a copy
// and a notice (a ticked file that leaves the list leaves the selection); an action answered while a
// read is under way is not undone by the read's older rows.
TEST_F(Listings, TicksScrollAndActionsOutliveReadsInPlace)
{
    s->eval("Settings.app_data.file_list_show_type = {'grid': false, 'row': true}");
    QQuickItem *list = openList("{'filterModel': " + boardJs(board(7, 10)) + "}", 10);
    ASSERT_TRUE(list);
    QQuickItem *view = list->findChild<QQuickItem *>(QStringLiteral("fileView"));
    // Ids of the selected rows, space-joined, for a direct string comparison.
    const auto ticked = [&] {
        QStringList ids;
        for (const QVariant &r : call(list, "selectedRows").toList())
            ids << r.toMap()["file"].toMap()["_id"].toString();
        return ids.join(' ').toStdString();
    };
    menu(list, 0, QStringLiteral("انتخاب"), false);
    QStringList ids;
    for (int i : {1, 3, 4})
        call(list, "openFile", i), ids << row(list, i).value("_id").toString();
    // Scrolls 200 px past the view's origin before the copy.
    view->setProperty("contentY", view->property("originY").toDouble() + 200);
    const double y = view->property("contentY").toDouble();
    const int before = list->property("count").toInt();
    menu(list, 2, QStringLiteral("کپی"));
    // The copy adds one row and the in-place read must end.
    ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before + 1 && !list->property("refreshing").toBool(); }));
    s->settle();
    EXPECT_NEAR(view->property("contentY").toDouble(), y, 0.5);
    EXPECT_EQ(ticked(), ids.join(' ').toStdString());
    // A notice that bins the second ticked file; it must leave the list and the selection.
    s->push("property_notify", "action", QJsonObject{{"key", "status.delete"}, {"action", QJsonArray{QJsonObject{{"file_id", ids[1]}, {"value", true}}}}});
    ASSERT_TRUE(s->waitUntil([&] { return call(list, "indexOf", ids[1]).toInt() == -1; }));
    EXPECT_EQ(ticked(), (ids[0] + ' ' + ids[2]).toStdString());

    // The list's read under way is held, once it has its rows, until a pin is answered.
    QObject *hold = s->eval("Qt.createQmlObject('import QtQml 2.15; import \"reads.js\" as R; QtObject { property bool held: false;"
                            " property var release; function free() { release() } function take(o) { o.refresh();"
                            " var r = R.inFlight && R.inFlight.owner === o ? R.inFlight : R.queue.filter(function (q) { return q.owner === o })[0];"
                            " var done = r.done; r.done = function (rows) { held = true; release = function () { done(rows) } } } }',"
                            " window, 'qrc:/templates/files/list/Holder.qml')").value<QObject *>();
    const auto pinned = [&] { return row(list, 0).value("status").toObject().value("pin").toBool(); };
    const bool was = pinned();
    ASSERT_TRUE(hold && QMetaObject::invokeMethod(hold, "take", Q_ARG(QVariant, QVariant::fromValue<QObject *>(list))));
    // The read is held only once its rows have arrived.
    ASSERT_TRUE(s->waitUntil([&] { return hold->property("held").toBool(); }));
    menu(list, 0, QStringLiteral("سنجاق"));
    // The pin is answered while the read is held.
    ASSERT_TRUE(s->waitUntil([&] { return pinned() == !was; }));
    QMetaObject::invokeMethod(hold, "free");
    // Once the held rows are released, the pin must still show the answered state.
    EXPECT_TRUE(s->waitUntil([&] { return !list->property("refreshing").toBool() && pinned() == !was; }));
}

TEST_F(Listings, SearchOpensItsResultsAsATab)
{
    s->eval("Templates.initial('generals/StackContent.qml', {'contentType': 'search', 'options': {}})");
    QQuickItem *form = nullptr;
    ASSERT_TRUE(s->waitUntil([&] { return (form = s->find("searchScreen")) != nullptr; }));
    // Trade type 1 and property type 50 are set, then the form is rebuilt for them.
    form->setProperty("tradeType", 1);
    form->setProperty("propertyType", 50);
    call(form, "refreshForm");
    const QString filters = "[{'key': 'meter.area', 'value': {'value_1': '60', 'value_2': '120'}}]";
    // The filter array is written onto the form view as a JavaScript value.
    QQmlProperty::write(form->findChild<QObject *>(QStringLiteral("formView")), "filterValues",
                        s->eval(filters));
    s->wait(200);
    ASSERT_TRUE(s->click(s->find("searchButton")));
    QQuickItem *list = nullptr;
    ASSERT_TRUE(s->waitUntil([&] {
        list = current();
        return list && list->property("mode").toString() == "search" && !list->property("loading").toBool()
            && list->property("count").toInt() > 0;
    }));
    // The result count must equal the store's count for the same types and filter.
    EXPECT_EQ(list->property("count").toInt(), s->eval("Database.getFilesCount(1, 50, " + filters + ", false)").toInt());
    EXPECT_EQ(list->property("title").toString(), QStringLiteral("نتایج جستجو"));
}

// The menu bar's due badge goes down with each file the due list hands on.
TEST_F(Listings, DueBadgeFollowsTheFilesHandledInTheDueList)
{
    // Three due files registered 350 to 352 days back; each day is 86400000 ms.
    s->eval("var now = Date.now(); Database.saveFiles([0, 1, 2].map(function (i) { return {'_id': 'due-' + i, "
            "'user_ref': Account.userId(), 'trade_ref': 10, 'type': 50, 'seen': true, 'code': {'auto': 880000 + i}, "
            "'dates': {'register': now - (350 + i) * 86400000}} }))");
    s->eval("Stacks.last().menu.refresh_badges()");
    // The expected badge is counted by the store over the menu's due window.
    const int due = s->eval("var w = Stacks.last().menu.dueWindow(); Database.getDueFilesCount(w.start, w.end)").toInt();
    ASSERT_GE(due, 3);
    ASSERT_TRUE(s->until("Stacks.last().menu.due === " + QString::number(due)));
    s->eval("Stacks.last().menu.activate('due')");
    QQuickItem *list = nullptr;
    ASSERT_TRUE(s->waitUntil([&] { return (list = current()) && list->property("count").toInt() == due; }));
    s->settle();
    // Each entry must remove one row from the due list.
    for (const QString &title : {QStringLiteral("حذف"), QStringLiteral("انتقال به Tavorlin اصلی")}) {
        const int before = list->property("count").toInt();
        menu(list, 0, title);
        ASSERT_TRUE(s->waitUntil([&] { return list->property("count").toInt() == before - 1; })) << title.toStdString();
    }
    s->home();
    // Two rows handled, so the badge drops by two.
    EXPECT_EQ(s->eval("Stacks.last().menu.due").toInt(), due - 2);
}

// Whoever writes files, every view showing them follows: the shelf's tile under a board's list,
// the list under the detail and under its pinned and bin views, the bin's count, the due badge.
TEST_F(Listings, EveryViewFollowsWhoeverWroteTheFiles)
{
    // A board on a new shelf, so its tile starts from known state.
    s->eval("Database.saveTavorlins([{'_id': 'follow-b', 'user_ref': Account.userId(), 'trade_ref': 2, 'property_ref': 51, "
            "'color': 3}], -1); Database.saveShelf({'_id': 'follow-s', 'name': 'کمد', 'color': 1});"
            "Database.changeShelvesTavorlins('follow-s', ['follow-b'], [], -1)");
    // due reads the bottom page's menu badge; shelf is an expression that opens the shelf page
    // again when evaluated.
    const QString due = "Stacks.stack.get(0).menu.due", shelf = "Templates.initial('main/Tavorlins_List.qml', "
                                                                   "{'shelf': Database.getShelves('follow-s', -1)})";
    const int dueBefore = s->eval(due).toInt();
    s->eval(shelf);
    ASSERT_TRUE(s->until("Stacks.last().countsApplied > 0") && s->click(s->find("board_0")));
    // A numeric field of the first tile on the top page.
    const auto tile = [](const char *key) { return s->eval(QStringLiteral("Stacks.last().tiles[0].") + key).toInt(); };
    QQuickItem *list = nullptr;
    ASSERT_TRUE(s->waitUntil([&] { return (list = current()) && list->property("count").toInt() > 3; }));
    s->settle();
    QQuickItem *bin = list->findChild<QQuickItem *>(QStringLiteral("recycleButton"));
    // In the pinned or bin view of the list: what it shows after the step, then back.
    const auto inView = [&](const char *button, const QString &title) {
        QQuickItem *v = nullptr;
        ASSERT_TRUE(s->click(list->findChild<QQuickItem *>(button)));
        ASSERT_TRUE(s->waitUntil([&] { return (v = current()) != list && v && v->property("count").toInt() > 0; }));
        s->settle();
        const int n = v->property("count").toInt();
        menu(v, 0, title);
        EXPECT_TRUE(s->waitUntil([&] { return v->property("count").toInt() == n - 1; })) << "the row left its view";
        ASSERT_TRUE(s->click(v->findChild<QQuickItem *>(QStringLiteral("backButton"))));
        ASSERT_TRUE(s->waitUntil([&] { return current() == list; }));
    };
    // A template for pushed files; the steps below change its id, dates and hashtag.
    QJsonObject pushed{{"_id", "follow-f"}, {"user_ref", "m1"}, {"trade_ref", 2}, {"type", 51},
                       {"code", QJsonObject{{"auto", 990777}}}, {"dates", QJsonObject{{"create", 4102444800000.0}}}};
    QString archived;
    // The date a year back, as year, month and day keys for the archive dialog.
    const QVariantMap day = s->eval("Dates.timestamp_to_jalali(Date.now() - 365 * 86400000)").toMap();
    // Each step names its writer, does its write, and gives the change it causes in the tile's
    // count and badge.
    const struct
    {
        const char *writer;
        std::function<void()> write;
        int count, badge;
    } writers[] = {
        {"a notice", [&] { s->push("property_notify", "create", QJsonObject{{"file", pushed}, {"register_id", "other"}}); }, 1, 1},
        {"seen mark", [&] {
            int at = -1;
            // Waits for the file pushed by the previous step to appear in the list.
            ASSERT_TRUE(s->waitUntil([&] { return (at = call(list, "indexOf", "follow-f").toInt()) >= 0; }));
            ASSERT_FALSE(row(list, at).value("seen").toBool());
            call(list, "openFile", at);
            // The detail marks the file seen in the store; the list must show it on return, and
            // the badge drops by one.
            ASSERT_TRUE(s->until("Database.getFile('follow-f').seen === true") && s->clickText(QStringLiteral("بازگشت")));
            EXPECT_TRUE(s->waitUntil([&] { return current() == list && row(list, at).value("seen").toBool(); }));
        }, 0, -1},
        {"a notice under the detail", [&] {
            call(list, "openFile", 0);
            ASSERT_TRUE(s->waitUntil([&] { return s->findTop("fileDetail") != nullptr; }));
            s->settle();
            ASSERT_TRUE(s->waitUntil([&] { return !list->property("refreshing").toBool(); }));
            // Counts fileListReady signals from the store while the detail covers the list.
            QSignalSpy reads(qvariant_cast<QObject *>(s->eval("Database")), SIGNAL(fileListReady(QJsonArray)));
            pushed["_id"] = "follow-g";
            s->push("property_notify", "create", QJsonObject{{"file", pushed}, {"register_id", "other"}});
            ASSERT_TRUE(s->until("Database.getFile('follow-g')._id === 'follow-g' && !Notification.working"));
            s->wait(300);
            // No read must happen while the list is covered.
            EXPECT_EQ(reads.count(), 0) << "a covered list reads on its return only";
            ASSERT_TRUE(s->clickText(QStringLiteral("بازگشت")));
            EXPECT_TRUE(s->waitUntil([&] { return current() == list && call(list, "indexOf", "follow-g").toInt() >= 0; }));
        }, 1, 1},
        {"hashtags chosen in the open detail", [&] {
            call(list, "openFile", 0);
            QQuickItem *detail = nullptr;
            // The detail must hold a file before its facts are taken as the baseline.
            ASSERT_TRUE(s->waitUntil([&] { return (detail = s->findTop("fileDetail")) && detail->property("file").toMap().size(); }));
            const QVariantList facts = call(detail, "facts").toList();
            ASSERT_TRUE(s->click(detail->findChild<QQuickItem *>("detailMenuButton")) && s->clickText(QStringLiteral("برچسب")));
            ASSERT_TRUE(s->waitUntil([&] { return s->find("hashtag_0"); }) && s->click(s->find("hashtag_0")) && s->click(s->find("hashtagsConfirm")));
            // The facts must change once the hashtag is chosen.
            EXPECT_TRUE(s->waitUntil([&] { return call(detail, "facts").toList() != facts; }));
            ASSERT_TRUE(s->click(detail->findChild<QQuickItem *>("detailBack")));
        }, 0, 0},
        {"a notice of a file registered now, with a new tag, under the hashtags over the report", [&] {
            QQuickItem *report = s->item("Templates.initial('setting/Report.qml', {})");
            // The report's live total, taken before the notice.
            const int live = report->property("liveTotal").toInt();
            s->eval("Templates.initial('generals/StackContent.qml', {'contentType': 'hashtag'})");
            pushed["_id"] = "follow-r";
            pushed["dates"] = QJsonObject{{"register", s->eval("Date.now() - 3600000").toDouble()}};
            pushed["hashtag"] = QJsonArray{QJsonObject{{"_id", "follow-tag"}, {"title", "تازه"}, {"user_ref", "m1"}}};
            s->push("property_notify", "create", QJsonObject{{"file", pushed}, {"register_id", "other"}});
            EXPECT_TRUE(s->waitUntil([&] { return s->find("hashtag_row_follow-tag"); })) << "the tags listed";
            s->eval("Stacks.leave(Stacks.last())");
            // The report, back on top, must count the new file.
            EXPECT_TRUE(s->waitUntil([&] { return report->property("liveTotal").toInt() == live + 1; })) << "the report, on its return";
            s->eval("Stacks.leave(Stacks.last())");
        }, 1, 1},
        {"delete", [&] { menu(list, 0, QStringLiteral("حذف")); }, -1, 0},
        {"restore", [&] {
            const QString before = bin->property("text").toString();
            inView("recycleButton", QStringLiteral("بازیابی فایل"));
            // The bin text must change once a file is restored.
            EXPECT_TRUE(s->waitUntil([&] { return bin->property("text").toString() != before; })) << "the bin's count";
        }, 1, 0},
        {"unpin", [&] { menu(list, 0, QStringLiteral("سنجاق")); inView("pinnedButton", QStringLiteral("سنجاق")); }, 0, 0},
        {"archive a year ago", [&] {
            archived = row(list, 0).value("_id").toString();
            menu(list, 0, QStringLiteral("بایگانی"));
            ASSERT_TRUE(s->waitUntil([&] { return s->find("archiveYear") != nullptr; }));
            for (const char *part : {"year", "month", "day"})
                s->find(QStringLiteral("archive") + QChar(part[0]).toUpper() + (part + 1))->setProperty("value", day.value(part));
            ASSERT_TRUE(s->clickText(QStringLiteral("تایید")));
        }, -1, 0},
        {"unarchive in the due list", [&] {
            s->home();
            // The archived file raises the due badge by one.
            EXPECT_TRUE(s->until(due + " === " + QString::number(dueBefore + 1))) << "the badge counts the archived file";
            // The shelf is opened again and the due list is activated from the bottom menu.
            s->eval(shelf + "; Stacks.stack.get(0).menu.activate('due')");
            QQuickItem *dues = nullptr;
            ASSERT_TRUE(s->waitUntil([&] { return (dues = current()) && call(dues, "indexOf", archived).toInt() >= 0; }));
            s->settle();
            // Moved back to its board, so the tile's count rises by one.
            menu(dues, call(dues, "indexOf", archived).toInt(), QStringLiteral("انتقال به Tavorlin اصلی"));
        }, 1, 0},
    };
    for (const auto &w : writers) {
        // Each step's baseline is read just before it runs.
        const int count = tile("count"), badge = tile("badge");
        w.write();
        // Count and badge must both reach the step's expected change.
        EXPECT_TRUE(s->waitUntil([&] { return tile("count") == count + w.count && tile("badge") == badge + w.badge; }))
            << w.writer << ": " << tile("count") << " " << tile("badge");
    }
    s->home();
    // After all the steps the badge must be back at its starting value.
    EXPECT_TRUE(s->until(due + " === " + QString::number(dueBefore))) << s->eval(due).toInt();
}
