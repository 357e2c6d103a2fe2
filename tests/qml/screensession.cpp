/*
 * Drives the program's real QML window in-process for tests. A session points HOME and the shared
 * store at a temporary folder, starts the fixture agency server as a peer, seeds settings through
 * a small prelude component, loads main.qml, and walks splash, login and first download by
 * evaluating QML expressions in the window's context. A process-wide message handler collects
 * warnings and reply names under one mutex, so a test takes a mark before an action and reads only
 * what came after it. Waits run the event loop in sleeping slices, and the input helpers let an
 * item come to rest before sending synthetic mouse, wheel and key events to the window.
 * ScreenSuite shares one session across a gtest suite and checks for new warnings after each test.
 */
#include "screensession.h"

#include "shell/registration.h"
#include "sio/json.h"
#include "store/sharedstate.h"
#include "sync/testca.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJSValue>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

// Guards both warnings and replies; Qt may call the message handler from any thread, so every
// reader below locks it too.
std::mutex warningLock;
// Messages of warning type or worse, in arrival order; nothing here clears the list, so a mark is
// simply an index into it.
QStringList warnings;
// The handler that was installed before the session's own; the destructor puts it back.
QtMessageHandler previousHandler = nullptr;

// The names of the replies the program took in, in order ("#RESPONSE <name>////..." is its log line).
QStringList replies;

// Filter order: reply log lines are recorded and swallowed, request lines and object dumps are
// dropped silently, two known offscreen-platform messages are ignored, and everything else is
// echoed to stderr (cut to 400 characters) and counted as a warning when its type is warning or
// worse.
void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg && message.startsWith("#RESPONSE ")) {
        std::lock_guard<std::mutex> lock(warningLock);
        // Takes the text between the 10-character "#RESPONSE " prefix and the first "////":
        // "#RESPONSE files////{...}" yields "files". With no "////", indexOf gives -1, the length
        // becomes -11, and mid returns the rest of the line.
        replies << message.mid(10, message.indexOf(QLatin1String("////")) - 10);
        return;
    }
    if (type == QtDebugMsg && (message.startsWith("#REQUEST") || message.startsWith("QJsonObject(")))
        return;
    // Qt's offscreen platform says this of every widget window it shows (the file choosers), and
    // the other when asked to open a document, which it cannot.
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("QPlatformServices::openDocument")))
        return;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        std::lock_guard<std::mutex> lock(warningLock);
        warnings << message;
    }
    fprintf(stderr, "%s\n", qPrintable(message.left(400)));
}

// Converts a socket.io message to Qt JSON. A bare string or number is no JSON document by itself,
// so the text is wrapped as {"v": value} and callers read .value("v"). A null pointer gives an
// empty object.
QJsonObject toJson(const sio::message::ptr &value)
{
    if (!value)
        return {};
    std::string text;
    sio::json::write(*value, text, nullptr);
    return QJsonDocument::fromJson(QByteArray::fromStdString("{\"v\":" + text + "}")).object();
}

// Sets the server address and a start state that skips the slow first-start splash and the door,
// before main.qml reads them; the splash still asks for the cities.
const char kPrelude[] = R"(
import QtQuick 2.15
import com 1.0
QtObject {
    function prepare(port) {
        Sockets.ip = "127.0.0.1"
        Sockets.port = port
        var data = Settings.defaults()
        data.dbCreated = true
        data.door_enabled = false
        // Maps draw no tiles, so no test asks a tile server for any.
        data.map_plugin = "itemsoverlay"
        Settings.app_data = data
        Settings.save()
        return Database.initialDatabase()
    }
}
)";

// Depth-first, pre-order search over visual children that stops at the first match: once *found is
// set, every remaining call returns at once.
void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &match, QQuickItem **found)
{
    if (*found || !item)
        return;
    if (match(item)) {
        *found = item;
        return;
    }
    for (QQuickItem *child : item->childItems())
        collect(child, match, found);
}

// True while any page stack of the window is moving pages.
bool anyStackBusy(QQuickItem *item)
{
    if (!item)
        return false;
    // Matched by class name through the meta-object, so subclasses of the stack view count as
    // well.
    if (item->inherits("QQuickStackView") && item->property("busy").toBool())
        return true;
    for (QQuickItem *child : item->childItems())
        if (anyStackBusy(child))
            return true;
    return false;
}

// isVisible already folds in the parents' visibility; opacity and size are the item's own, so a
// zero-opacity parent is not seen here.
bool reallyVisible(QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
}

// The item a click at this scene point meets first: the deepest visible item, in paint order,
// that holds the point and paints or takes mouse buttons. The overlay itself lets clicks through
// to the pages (it only holds the drawers' edges and the popups).
QQuickItem *topmostAt(QQuickItem *item, const QPointF &scenePos)
{
    // An invisible or fully transparent item hides its whole subtree from clicks.
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePos));
    // Children of a clipping item can only be hit inside it; without clip, a child drawn outside
    // its parent can still be the hit.
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    // stable_sort keeps declaration order among equal z, which matches paint order, and the
    // reverse walk below tries the child painted last first.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem *hit = topmostAt(*it, scenePos))
            return hit;
    // An item that neither paints nor takes buttons (a plain container or layout) lets the click
    // through to whatever lies below it.
    const bool solid = item->flags().testFlag(QQuickItem::ItemHasContents) || item->acceptedMouseButtons() != Qt::NoButton;
    // The overlay is passed over even when it paints, though its popups, being children, were
    // already tried above.
    return inside && solid && !item->inherits("QQuickOverlay") ? item : nullptr;
}

// Up to 8 names from the item toward the root, objectName when set and class name otherwise, e.g.
// "okButton < QQuickRow < dialog".
QString describe(QQuickItem *item)
{
    QStringList chain;
    for (QQuickItem *i = item; i && chain.size() < 8; i = i->parentItem())
        chain << (i->objectName().isEmpty() ? QString::fromLatin1(i->metaObject()->className()) : i->objectName());
    return chain.join(" < ");
}

} // namespace

// The fixture's size for the agency server script; start() appends --dump and then
// Options::serverArgs, so a test's own arguments come after these on the command line.
std::vector<std::string> ScreenSession::defaultServerArgs()
{
    return {"--agents", "3", "--contacts", "60", "--districts", "12", "--hashtags", "8", "--notes", "20",
            "--activities", "40", "--boards", "12", "--shelves", "3", "--files", "300", "--unseen", "10"};
}

// The recording handler stays installed for the session's life.
ScreenSession::ScreenSession()
{
    previousHandler = qInstallMessageHandler(recordMessage);
}

ScreenSession::~ScreenSession()
{
    // stop() runs before the handler is put back, so messages raised while the engine is torn down
    // are still recorded.
    stop();
    qInstallMessageHandler(previousHandler);
}

// Returns false so that failures read "return setError(...)"; error() then reports the reason.
bool ScreenSession::setError(const std::string &why)
{
    error_ = why;
    return false;
}

bool ScreenSession::start()
{
    return start(Options());
}

// Order matters: environment and store before the engine, server before the prelude (which needs
// its port), prelude before main.qml (which reads the saved settings at load), and connection and
// cities before landing on login. A failure records its reason and returns, leaving what was set
// up for stop().
bool ScreenSession::start(const Options &options)
{
    options_ = options;
    if (!dir_.isValid())
        return setError("no temporary folder");
    const TestCa &ca = TestCa::get();
    if (!ca.ok)
        return setError("the test certificate authority could not be made");
    // The test authority's certificate file is handed to the program through the environment
    // before anything connects.
    qputenv("TAVORLIN_CA_FILE", QByteArray::fromStdString(ca.caFile));

    // Settings, pictures and documents go under a HOME of this session's own.
    oldHome_ = qgetenv("HOME");
    const QString home = dir_.path() + "/home";
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    // Test mode moves the standard locations to test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    UGENERAL::openSharedStore((dir_.path() + "/store").toStdString());

    // The server dumps the records it generated here; sent_ keeps them, and login() takes the
    // manager's mobile number from them.
    const QString dump = dir_.path() + "/server.json";
    Peer::Options peerOptions;
    peerOptions.script = "agencyserver.js";
    peerOptions.extraArgs = defaultServerArgs();
    peerOptions.extraArgs.insert(peerOptions.extraArgs.end(), {"--dump", dump.toStdString()});
    peerOptions.extraArgs.insert(peerOptions.extraArgs.end(), options.serverArgs.begin(), options.serverArgs.end());
    peer_ = std::make_unique<Peer>(peerOptions);
    if (!peer_->start())
        return setError("the fixture agency server did not start");
    QFile file(dump);
    if (!file.open(QIODevice::ReadOnly))
        return setError("the fixture agency server wrote no records");
    sent_ = QJsonDocument::fromJson(file.readAll()).object();

    // The program's QML loads without a word: the singletons first, then the window.
    const std::size_t loading = warningMark();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    UGENERAL::registerQmlTypes(engine_->offlineStoragePath());
    QQmlComponent prelude(engine_.get());
    prelude.setData(kPrelude, QUrl(QStringLiteral("file:///screenprelude.qml")));
    // The prelude object is owned here and deleted at the end of start(); by then prepare has
    // already saved the settings.
    std::unique_ptr<QObject> prepared(prelude.create());
    if (!prepared)
        return setError("prelude: " + prelude.errorString().toStdString());
    QVariant seeded;
    // The port goes in as a QVariant because prepare is a JavaScript function taking untyped
    // arguments.
    QMetaObject::invokeMethod(prepared.get(), "prepare", Q_RETURN_ARG(QVariant, seeded), Q_ARG(QVariant, peer_->port()));

    engine_->load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine_->rootObjects().isEmpty())
        return setError("main.qml did not load");
    // Any warning since the mark fails the start, covering the singletons, the prelude and
    // main.qml alike.
    if (!warningsSince(loading).isEmpty())
        return setError("the program's QML loaded with warnings:\n" + warningsSince(loading).join("\n").toStdString());
    window_ = qobject_cast<QQuickWindow *>(engine_->rootObjects().first());
    if (!window_)
        return setError("main.qml's root is no window");
    // Window size comes from Options, and every grabbed picture has this size.
    window_->resize(options.width, options.height);
    // Long limits here, since the first connection and the cities download are the slowest part of
    // a start.
    if (!until("Stacks.last() !== null && Sockets.connected", 60000))
        return setError("no connection to the fixture agency server");
    if (!until("Settings.app_data.citiesInserted === true", 60000))
        return setError("the cities did not come");
    if (options.grabStart)
        grab("splash");
    // Lands at once, unless the splash's own timer landed already (a slow start).
    eval("(function (s) { if (s.landingTimer) { s.landingTimer.stop(); s.land() } })(Stacks.last())");
    if (!until("Stacks.last() && Stacks.last().byCell !== undefined", 60000))
        return setError("the login screen did not open");
    if (options.stopAtLogin)
        return true;
    // && stops at the first failure, so download() never runs after a failed login.
    return login() && download();
}

bool ScreenSession::login()
{
    // A mobile number set in Options wins; otherwise the manager record from the server's dump is
    // used.
    const QString mobile = !options_.mobile.isEmpty() ? options_.mobile
                                                      : sent_.value("manager").toObject().value("mobile").toString();
    if (options_.grabStart)
        grab("login");
    eval(QStringLiteral("Stacks.last().byCell.setNumber('%1'); Stacks.last().byCell.submit()").arg(mobile));
    if (!until("Stacks.last().step === 2"))
        return setError("the code step did not come");
    if (options_.grabStart)
        grab("login-code");
    // A fixed code is entered; the home screen's shelves loader appearing is taken as the sign it
    // was accepted.
    eval("Stacks.last().codeStep.setCode('123456')");
    if (!until("Stacks.last() && Stacks.last().shelvesLoader !== undefined"))
        return setError("the home screen did not open after the login");
    return true;
}

bool ScreenSession::download()
{
    // A new account downloads everything first, in the dialog the home screen opens.
    if (!until("Templates.dialogs.length > 0 && Templates.dialogs[Templates.dialogs.length - 1].done !== undefined"))
        return setError("the download dialog did not open");
    eval("var sync = Templates.dialogs[Templates.dialogs.length - 1]");
    // Three minutes, for the whole account to come down.
    if (!until("Templates.dialogs[Templates.dialogs.length - 1].done", 180000))
        return setError("the first download did not end");
    if (eval("Templates.dialogs[Templates.dialogs.length - 1].failed").toBool())
        return setError("the first download failed");
    // The result is not checked: after at most 30 s the dialog is finished whether or not this
    // turned true.
    until("Templates.dialogs[Templates.dialogs.length - 1].rainStopped", 30000);
    eval("Templates.dialogs[Templates.dialogs.length - 1].finish()");
    if (!until("Stacks.last().shelvesLoader.active && !Consts.initial_busy", 60000))
        return setError("the home screen did not show its shelves");
    wait(300);
    if (options_.grabStart)
        grab("home");
    return true;
}

// Undoes start() in reverse. Each step checks what exists, so calling it again, or after a failed
// start, does nothing more.
void ScreenSession::stop()
{
    // Cleared before the engine goes, so nothing reads a window that is being destroyed.
    window_ = nullptr;
    engine_.reset();
    if (peer_)
        peer_->stop();
    peer_.reset();
    if (UGENERAL::sharedStore())
        UGENERAL::closeSharedStore();
    // HOME is put back only if start() saved it.
    if (!oldHome_.isNull()) {
        qputenv("HOME", oldHome_);
        oldHome_.clear();
    }
}

// Evaluates code in the root window's QML context with the window as `this`, so context ids and
// the singletons are in reach. An expression error fails the current test without stopping it;
// JavaScript objects and arrays come back as QVariant maps and lists. Without a window it returns
// an invalid QVariant.
QVariant ScreenSession::eval(const QString &code)
{
    QObject *root = window_;
    if (!root)
        return {};
    QQmlExpression expression(qmlContext(root), root, code);
    const QVariant value = expression.evaluate();
    EXPECT_FALSE(expression.hasError()) << code.toStdString() << ": " << expression.error().toString().toStdString();
    if (value.userType() == qMetaTypeId<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

bool ScreenSession::until(const QString &condition, int timeoutMs)
{
    // The condition is evaluated afresh at each poll, so an erroring condition adds a failure at
    // every try.
    return waitUntil([&] { return eval(condition).toBool(); }, timeoutMs);
}

namespace {

// Handles the events that come within `ms`, sleeping while none is queued (a time limit alone
// returns at once when nothing is queued, and the caller would spin the processor).
void idle(int ms)
{
    // The single-shot timer's only job is to post an event at the deadline so WaitForMoreEvents
    // wakes; any earlier event also ends the call. A negative ms is clamped to 0.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(std::max(ms, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

// Polls, then sleeps up to 20 ms. With a 50 ms limit: checks near 0, 20 and 40, sleeps the last
// 10, leaves the loop, and checks once more, so a condition that turned true during the final
// sleep still counts.
bool ScreenSession::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (done())
            return true;
        // Woken by every event, and at least every 20 ms for what other threads change.
        idle(int(std::min<qint64>(20, timeoutMs - timer.elapsed())));
    }
    return done();
}

// Loops because idle returns on the first event: for 600 ms with an event at 150, the next pass
// sleeps the remaining 450.
void ScreenSession::wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        idle(int(ms - timer.elapsed()));
    // A thread held off the processor past the time would see none of it otherwise: the timers and
    // animation steps that fell due in it run now.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Closes through the program's own helpers first, then any popup still found visible, then waits
// until no popup shows and no page stack moves, and lets 100 ms more pass.
void ScreenSession::home()
{
    eval("Templates.closeAllDialogs();"
         "if (Consts.drawer_setting) Consts.drawer_setting.close();"
         "if (Consts.drawer_note) Consts.drawer_note.close();"
         "while (Stacks.stack.depth > 1) Stacks.back();");
    // Popups that screens opened on their own (choosers, menus) close too.
    std::vector<QPointer<QObject>> popups;
    // A visible popup item's parent is the popup object that has close(); QPointer because closing
    // may delete it before the loop reaches it.
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->inherits("QQuickPopupItem") && item->isVisible() && item->parent())
            popups.emplace_back(item->parent());
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    if (window_)
        walk(window_->contentItem());
    for (const QPointer<QObject> &popup : popups)
        if (popup)
            QMetaObject::invokeMethod(popup, "close");
    // Until every popup has finished closing and every page stack is at rest, however slowly.
    const auto popupShown = [&] {
        popups.clear();
        if (window_)
            walk(window_->contentItem());
        return !popups.empty();
    };
    // No time limit is passed here, so the default one applies.
    waitUntil([&] { return !window_ || (!popupShown() && !anyStackBusy(window_->contentItem())); });
    wait(100);
}

// First object-name match in pre-order, visible or not.
QQuickItem *ScreenSession::find(const QString &objectName) const
{
    QQuickItem *found = nullptr;
    if (window_)
        collect(window_->contentItem(), [&](QQuickItem *i) { return i->objectName() == objectName; }, &found);
    return found;
}

// Walks the whole tree and keeps the last visible match in pre-order, so of two pages with the
// same object name the one later in the tree wins.
QQuickItem *ScreenSession::findTop(const QString &objectName) const
{
    QQuickItem *found = nullptr;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (i->objectName() == objectName && i->isVisible())
            found = i;
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    if (window_)
        walk(window_->contentItem());
    return found;
}

// First truly visible item in pre-order whose text matches; an item with a text property is judged
// by it alone, others by title, and an empty title never matches.
QQuickItem *ScreenSession::findText(const QString &text) const
{
    QQuickItem *found = nullptr;
    if (!window_)
        return nullptr;
    collect(window_->contentItem(), [&](QQuickItem *i) {
        if (!reallyVisible(i))
            return false;
        const QVariant t = i->property("text");
        if (t.isValid())
            return t.toString() == text;
        return i->property("title").toString() == text && !text.isEmpty();
    }, &found);
    return found;
}

QQuickItem *ScreenSession::item(const QString &expression)
{
    // Null when the expression yields no object or an object that is no Quick item.
    return qobject_cast<QQuickItem *>(eval(expression).value<QObject *>());
}

// Empty when a click at the item's visible centre would reach it; otherwise a reason. Checks in
// turn: a hidden or transparent ancestor, a scene rectangle leaving the window, the rectangle cut
// to nothing by clipping ancestors, and the topmost hit at the centre of what remains.
QString ScreenSession::notInFront(QQuickItem *item) const
{
    if (!item || !window_)
        return QStringLiteral("no such item");
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return "not visible: " + describe(i);
    const QRectF windowRect(0, 0, window_->width(), window_->height());
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Half a pixel of slack for rounding: a 100x40 item at x = -0.3 passes, at x = -1 it does not.
    if (own.isEmpty() || !windowRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(own))
        return QStringLiteral("outside the window: (%1, %2) %3 x %4")
            .arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height());
    QRectF shown = own;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            shown &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    if (shown.isEmpty())
        return QStringLiteral("clipped away");
    QQuickItem *hit = topmostAt(window_->contentItem(), shown.center());
    // A hit on a descendant counts, since a click there still lands inside the item.
    if (hit != item && !item->isAncestorOf(hit))
        return "covered by " + (hit ? describe(hit) : QStringLiteral("nothing"));
    return {};
}

void ScreenSession::settle()
{
    // Waits for the page stacks, then for one frame drawn after that.
    waitUntil([this] { return !window_ || !anyStackBusy(window_->contentItem()); }, 30000);
    drawn();
}

// update() asks for a frame and frameSwapped proves one was drawn after the call; the connection
// is removed before return because it captures a local.
bool ScreenSession::drawn(int timeoutMs)
{
    if (!window_)
        return false;
    int frames = 0;
    const QMetaObject::Connection counting = QObject::connect(window_, &QQuickWindow::frameSwapped, [&] { ++frames; });
    window_->update();
    const bool done = waitUntil([&] { return frames > 0; }, timeoutMs);
    QObject::disconnect(counting);
    return done;
}

QVariantMap ScreenSession::mapOf(const QVariant &value)
{
    return value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant().toMap() : value.toMap();
}

// options is spliced in as JavaScript source, so it must be an object literal's text. Waits for
// the topmost fileList to hold at least atLeast rows and finish loading, and returns what was
// found even on a time-out, possibly null.
QQuickItem *ScreenSession::openFileList(const QString &options, int atLeast)
{
    eval("Templates.initial('generals/StackContent.qml', {'contentType': 'fileList', 'options': " + options + "})");
    QQuickItem *list = nullptr;
    waitUntil([&] {
        list = findTop(QStringLiteral("fileList"));
        return list && list->property("count").toInt() >= atLeast && !list->property("loading").toBool();
    });
    settle();
    return list;
}

QVariantMap ScreenSession::rowOf(QQuickItem *list, int i)
{
    QVariant row;
    // rowAt is a function of the QML list; its result is converted through mapOf.
    QMetaObject::invokeMethod(list, "rowAt", Q_RETURN_ARG(QVariant, row), Q_ARG(QVariant, i));
    return mapOf(row);
}

// The menu must be closed first, so its opening can be told apart; then the list's openMenu opens
// it for row i and the entry titles are read.
QStringList ScreenSession::rowMenu(QQuickItem *list, int i)
{
    QObject *menu = list ? list->findChild<QObject *>(QStringLiteral("fileMenu")) : nullptr;
    if (!menu || !waitUntil([&] { return !menu->property("visible").toBool(); })) {
        ADD_FAILURE() << "no closed file menu to open";
        return {};
    }
    QMetaObject::invokeMethod(list, "openMenu", Q_ARG(QVariant, i));
    EXPECT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); })) << "row " << i << "'s menu";
    settle();
    QStringList titles;
    for (const QVariant &entry : menu->property("entries").toList())
        titles << mapOf(entry).value("title").toString();
    return titles;
}

// The titles are not checked; the entry is clicked by its visible text, then the confirmation if
// asked for.
bool ScreenSession::chooseInRow(QQuickItem *list, int i, const QString &title, bool confirm)
{
    rowMenu(list, i);
    return clickText(title) && (!confirm || this->confirm());
}

bool ScreenSession::confirm()
{
    const QString yes = QStringLiteral("بله");
    // Waits for a visible item with this text, then clicks it.
    return waitUntil([&] { return findText(yes) != nullptr; }) && clickText(yes);
}

// Settles, then samples the centre every 60 ms until two samples match or 10 s pass, so a sliding
// item is clicked where it stops. If the item is deleted meanwhile, that is a test failure, or
// only a flag for a retry when wentAway is given.
bool ScreenSession::pointOf(QQuickItem *item, QPoint *point, const char *what, bool *wentAway)
{
    // Waiting runs the event loop, which may delete the item (a list reloading its rows).
    QPointer<QQuickItem> guarded(item);
    const auto gone = [&] {
        if (guarded)
            return false;
        if (wentAway)
            *wentAway = true;
        else
            ADD_FAILURE() << what << ": the item went away before it came to rest";
        return true;
    };
    if (!item) {
        ADD_FAILURE() << what << ": no such item";
        return false;
    }
    // An item still sliding in (a page being pushed, a popup opening) is where it stops moving.
    settle();
    if (gone())
        return false;
    const auto centre = [&] { return guarded->mapToScene(QPointF(guarded->width() / 2, guarded->height() / 2)); };
    QPointF at = centre();
    QElapsedTimer settling;
    settling.start();
    for (;;) {
        wait(60);
        if (gone())
            return false;
        const QPointF now = centre();
        if (now == at || settling.elapsed() > 10000)
            break;
        at = now;
    }
    if (!reallyVisible(guarded)) {
        ADD_FAILURE() << what << ": the item is not visible";
        return false;
    }
    *point = at.toPoint();
    return true;
}

bool ScreenSession::click(QQuickItem *item, Qt::MouseButton button)
{
    QPoint at;
    if (!pointOf(item, &at, "click"))
        return false;
    // Clicks at a window point; the item itself never receives the event directly, so what covers
    // it gets the click.
    QTest::mouseClick(window_, button, Qt::NoModifier, at);
    wait(50);
    return true;
}

// The item is looked up again on each of up to 5 tries. A failure other than the item vanishing
// leaves wentAway false and ends the loop.
bool ScreenSession::clickFound(const std::function<QQuickItem *()> &lookUp, Qt::MouseButton button)
{
    // The last try fails the test as click() does.
    bool wentAway = true;
    for (int tries = 5; wentAway && tries > 0; --tries) {
        wentAway = false;
        QPoint at;
        if (pointOf(lookUp(), &at, "click", tries > 1 ? &wentAway : nullptr)) {
            QTest::mouseClick(window_, button, Qt::NoModifier, at);
            wait(50);
            return true;
        }
    }
    return false;
}

bool ScreenSession::doubleClick(QQuickItem *item)
{
    QPoint at;
    if (!pointOf(item, &at, "doubleClick"))
        return false;
    QTest::mouseDClick(window_, Qt::LeftButton, Qt::NoModifier, at);
    wait(50);
    return true;
}

bool ScreenSession::longPress(QQuickItem *item, int holdMs)
{
    QPoint at;
    if (!pointOf(item, &at, "longPress"))
        return false;
    // Press and release at one point, held for holdMs with the event loop running, so
    // press-and-hold timers fire.
    QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, at);
    wait(holdMs);
    QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, at);
    wait(50);
    return true;
}

// The target is resolved first, and dragBy resolves the source again; the offset is between the
// two centres.
bool ScreenSession::drag(QQuickItem *from, QQuickItem *to, int holdMs)
{
    QPoint end;
    if (!pointOf(to, &end, "drag target"))
        return false;
    QPoint start;
    if (!pointOf(from, &start, "drag"))
        return false;
    return dragBy(from, QPointF(end - start), holdMs);
}

// Presses, holds (30 ms when holdMs is 0 or less), then moves in 12 steps of 20 ms: an offset of
// (120, 0) moves 10 px per step. Release is at start plus offset.
bool ScreenSession::dragBy(QQuickItem *from, QPointF offset, int holdMs)
{
    QPoint start;
    if (!pointOf(from, &start, "drag"))
        return false;
    QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, start);
    wait(holdMs > 0 ? holdMs : 30);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window_, start + (offset * i / steps).toPoint());
        wait(20);
    }
    QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, start + offset.toPoint());
    wait(50);
    return true;
}

bool ScreenSession::wheel(QQuickItem *item, int angleDeltaY)
{
    QPoint at;
    if (!pointOf(item, &at, "wheel"))
        return false;
    // Position is window-local and the global one is derived from it; an angle delta of 120 is one
    // wheel notch.
    QWheelEvent event(QPointF(at), window_->mapToGlobal(at), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window_, &event);
    wait(50);
    return true;
}

void ScreenSession::type(const QString &text)
{
    // One press and release per character, carrying the character as its text (Persian too).
    for (const QChar c : text) {
        // Only ASCII letters and digits get a key code, upper-cased to match Qt's key values;
        // every other character has code 0 and relies on its text.
        const int code = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window_, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window_, &release);
    }
    wait(20);
}

void ScreenSession::key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window_, k, modifiers);
    wait(20);
}

bool ScreenSession::typeInto(QQuickItem *item, const QString &text)
{
    if (!click(item))
        return false;
    // Select-all then Delete empties the field, so the text replaces what was there.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    type(text);
    return true;
}

// Saves to SCREENS_DIR/<name>.png, replacing any earlier picture of that name, and returns the
// path, or empty on failure.
QString ScreenSession::grab(const QString &name)
{
    if (!window_)
        return {};
    // A page still sliding in is no picture of it.
    until("!Stacks.stack || !Stacks.stack.busy", 30000);
    wait(100);
    // The software backend cannot grab its own window under offscreen; the screen can.
    const QImage image = window_->screen()->grabWindow(window_->winId()).toImage();
    QDir().mkpath(SCREENS_DIR);
    const QString path = QStringLiteral(SCREENS_DIR) + "/" + name + ".png";
    if (image.isNull() || !image.save(path)) {
        ADD_FAILURE() << "could not grab " << name.toStdString();
        return {};
    }
    return path;
}

std::size_t ScreenSession::warningMark() const
{
    std::lock_guard<std::mutex> lock(warningLock);
    // A mark is the current count; warningsSince(mark) returns only what came later.
    return std::size_t(warnings.size());
}

std::size_t ScreenSession::replyMark() const
{
    std::lock_guard<std::mutex> lock(warningLock);
    return std::size_t(replies.size());
}

// Looks only from index from onward, so replies before the mark don't count.
bool ScreenSession::waitReply(const QString &name, std::size_t from, int timeoutMs)
{
    return waitUntil([&] {
        std::lock_guard<std::mutex> lock(warningLock);
        return replies.indexOf(name, int(from)) >= 0;
    }, timeoutMs);
}

QStringList ScreenSession::warningsSince(std::size_t mark) const
{
    std::lock_guard<std::mutex> lock(warningLock);
    return warnings.mid(int(mark));
}

void ScreenSession::command(const QJsonObject &c)
{
    peer_->command(QJsonDocument(c).toJson(QJsonDocument::Compact).toStdString());
}

// Arms a failure on the server, then waits up to 5 s for its "armed" line after the mark, running
// the event loop meanwhile.
void ScreenSession::fail(const QString &name, const QString &mode, int times)
{
    const std::size_t at = peer_->mark();
    command({{"cmd", "fail"}, {"name", name}, {"mode", mode}, {"times", times}});
    peer_->waitFor("armed", 5000, at, [] { idle(20); });
}

void ScreenSession::push(const QString &name, const QString &type, const QJsonValue &data, const QJsonObject &extra)
{
    // Fields of extra come first, so type and data override any of the same name.
    QJsonObject content = extra;
    content["type"] = type;
    content["data"] = data;
    command({{"cmd", "notify"}, {"name", name}, {"content", content}});
}

// Each request of this name logged since from, with content and payload converted to Qt JSON.
std::vector<QJsonObject> ScreenSession::requests(const std::string &name, std::size_t from)
{
    std::vector<QJsonObject> out;
    for (const auto &line : peer_->all("request", from))
        if (field(*line, "name") == name)
            out.push_back(QJsonObject{{"content", toJson(line->at("content")).value("v")},
                                      {"payload", toJson(line->at("payload")).value("v")}});
    return out;
}

QJsonObject ScreenSession::waitRequest(const std::string &name, std::size_t from, int timeoutMs)
{
    const auto line = peer_->waitFor(
        "request", [&](const sio::message &l) { return field(l, "name") == name; }, timeoutMs, from,
        [] { idle(20); });
    // Empty object when no matching request came in time.
    if (!line)
        return {};
    return QJsonObject{{"content", toJson(line->at("content")).value("v")},
                       {"payload", toJson(line->at("payload")).value("v")}};
}

obx::Store &ScreenSession::store()
{
    // Dereferences the open shared store, so it holds only between start() and stop().
    return *UGENERAL::sharedStore();
}

// One session shared by all tests of a suite, created by startSession and deleted after the suite.
ScreenSession *ScreenSuite::session = nullptr;
std::string ScreenSuite::startError;

// A failed start is stored, not asserted, so each test's SetUp reports it.
void ScreenSuite::startSession(const ScreenSession::Options &options)
{
    session = new ScreenSession;
    if (!session->start(options))
        startError = "the session did not start: " + session->error();
}

void ScreenSuite::TearDownTestSuite()
{
    delete session;
    session = nullptr;
}

void ScreenSuite::SetUp()
{
    ASSERT_TRUE(startError.empty()) << startError;
    // Warnings are counted from here, so ones left by earlier tests don't fail this one.
    warningsFrom = session->warningMark();
}

void ScreenSuite::TearDown()
{
    // With no started session there is nothing to check or reset.
    if (!startError.empty())
        return;
    const QStringList warnings = session->warningsSince(warningsFrom);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
    // Returns to the home screen so the next test starts from it.
    session->home();
}
