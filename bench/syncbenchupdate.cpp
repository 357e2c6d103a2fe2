// The incremental update from the local fixture server (tests/peers/agencyserver.js): one reply
// of 1,000 files and 500 contacts with 10 agents of 2 devices each, asked by the real Updates
// over the real Sockets into a store, with logging on. Timed on the GUI thread (its CPU time
// from the request to the update's end, so the wait for the reply costs nothing) and on the
// wall clock, once for agents whose devices carry tokens and once for the same agents without,
// in pairs, after one update of each not counted. Run by hand:
//   build-*/bench/syncbenchupdate [--runs N] [--log FILE]
// The program's debug output goes to FILE (by default a file that is removed at the end), as
// the program writes it wherever its error output goes; no token may reach it.

#include "benchserver.h"

#include "store/file.h"
#include "store/obx/obx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

const char kHarness[] = R"(
import QtQuick 2.15
import com 1.0
QtObject {
    id: harness
    property var sockets: Sockets
    signal ended()
    function connectTo(port) { Sockets.ip = "127.0.0.1"; Sockets.port = port; Sockets.initial() }
    function login(account) {
        Database.saveUser(account, true)
        Database.initial()
        Account.set(Database.currentUser())
    }
    function run() { Updates.start() }
    Component.onCompleted: Updates.endUpdate.connect(harness.ended)
}
)";

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The agents with two devices each, their tokens there or left out.
QJsonArray agentsOf(const QJsonArray &agents, bool tokens)
{
    QJsonArray out;
    for (int i = 0; i < agents.size(); ++i) {
        QJsonObject agent = agents.at(i).toObject();
        QJsonArray devices;
        for (int platform : {64, 128}) {
            QJsonObject device{{"platform", platform}};
            if (tokens)
                device["token"] = QStringLiteral("device-token-%1-%2").arg(i).arg(platform);
            devices.append(device);
        }
        agent["device"] = devices;
        out.append(agent);
    }
    return out;
}

struct Figures
{
    std::vector<double> gui, wall;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void print(const char *what, const std::vector<double> &v)
{
    printf("    %-24s %7.1f ms  [%.1f–%.1f]\n", what, median(v), *std::min_element(v.begin(), v.end()),
           *std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char **argv)
{
    benchOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir storeDir;
    int runs = 7;
    QString logPath = storeDir.filePath("program.log");
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--log") && i + 1 < argc)
            logPath = QString::fromLocal8Bit(argv[++i]);
    }
    benchLog = std::fopen(QFile::encodeName(logPath).constData(), "w");
    if (!benchLog) {
        fprintf(stderr, "cannot write %s\n", qPrintable(logPath));
        return 1;
    }
    qInstallMessageHandler(benchHandler);
    if (!openBenchProgram(storeDir.filePath("store").toStdString()))
        return 1;

    QJsonObject sent;
    const std::unique_ptr<Peer> peer = startBenchServer(
        storeDir.filePath("server.json"),
        {"--files", "1000", "--contacts", "500", "--agents", "10", "--activities", "0", "--districts", "20",
         "--hashtags", "20", "--notes", "0", "--boards", "0", "--shelves", "0", "--unseen", "0"},
        &sent);
    if (!peer)
        return 1;

    QQmlEngine engine;
    UGENERAL::GSocket *sockets = nullptr;
    std::unique_ptr<QObject> root = createBenchHarness(engine, kHarness, "syncbenchupdate.qml", &sockets);
    if (!root)
        return 1;
    // The update's reply as the socket object hands it over, for its masking beside the runs.
    QString replyText;
    QObject::connect(sockets, &UGENERAL::GSocket::recieve, sockets, [&](const QString &name, const QString &data) {
        if (name == QLatin1String("initial_upgrade_result"))
            replyText = data;
    }, Qt::DirectConnection);
    if (!connectBenchHarness(root.get(), sockets, peer->port(), sent.value("manager").toObject()))
        return 1;

    const QJsonArray agents = sent.value("initial_agent").toArray();
    QJsonObject content{{"account", QJsonValue::Null}, {"contact", sent.value("initial_customer")},
                        {"district", QJsonArray()}, {"hashtag", QJsonArray()}, {"note", QJsonArray()},
                        {"activity", QJsonArray()}, {"tavorlin", QJsonArray()}, {"shelf", QJsonArray()},
                        {"properties", sent.value("initial_property")}, {"unseen", QJsonArray()}};
    QString replies[2];

    // One update: the fixture armed with its reply, then Updates.start() to the end of the update,
    // the GUI thread blocked in its event loop whenever it has nothing to do.
    auto update = [&](bool tokens, Figures *into) {
        content["agent"] = agentsOf(agents, tokens);
        const QByteArray command = QJsonDocument(QJsonObject{{"cmd", "upgrade"}, {"content", content}}).toJson(QJsonDocument::Compact);
        const std::size_t at = peer->mark();
        peer->command(command.toStdString());
        if (!peer->waitFor("armed", 20000, at))
            return false;
        QEventLoop loop;
        bool timedOut = false;
        QObject::connect(root.get(), SIGNAL(ended()), &loop, SLOT(quit()));
        QTimer::singleShot(120000, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        QElapsedTimer wall;
        const double cpu = threadCpuMs();
        wall.start();
        QMetaObject::invokeMethod(root.get(), "run");
        loop.exec();
        const double guiMs = threadCpuMs() - cpu;
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        QObject::disconnect(root.get(), SIGNAL(ended()), &loop, SLOT(quit()));
        if (timedOut)
            return false;
        replies[tokens] = replyText;
        if (into) {
            into->gui.push_back(guiMs);
            into->wall.push_back(wallMs);
        }
        return true;
    };

    Figures with, without;
    bool ok = update(true, nullptr) && update(false, nullptr);
    // Pairs in both orders, so that what comes every other update (the script engine's garbage
    // collection) falls on both kinds alike.
    for (int r = 0; ok && r < runs; ++r)
        ok = r % 2 ? update(false, &without) && update(true, &with) : update(true, &with) && update(false, &without);
    if (!ok) {
        fprintf(stderr, "an update did not end\n");
        return 1;
    }

    // Checks that the runs did the whole work, and wrote their lines without a token.
    obx::Store &store = *UGENERAL::sharedStore();
    const uint64_t stored = obx::Box<File>(store).count();
    if (stored != 1000) {
        fprintf(stderr, "stored %llu files of 1000\n", static_cast<unsigned long long>(stored));
        return 1;
    }
    std::fflush(benchLog);
    QFile log(logPath);
    log.open(QIODevice::ReadOnly);
    const QByteArray written = log.readAll();
    const int lines = written.count("#RESPONSE initial_upgrade_result");
    if (lines != 2 * (runs + 1) || written.contains("device-token-")) {
        fprintf(stderr, "%d update lines logged of %d, tokens %s\n", lines, 2 * (runs + 1),
                written.contains("device-token-") ? "written" : "masked");
        return 1;
    }

    printf("incremental update of 1,000 files, 500 contacts, 10 agents of 2 devices, logging on, %d runs each\n", runs);
    printf("  reply: %d bytes of JSON with device tokens, %d without\n", replies[1].toUtf8().size(),
           replies[0].toUtf8().size());
    std::vector<double> ratios;
    for (size_t r = 0; r < with.gui.size(); ++r)
        ratios.push_back(with.gui[r] / without.gui[r]);
    printf("  GUI thread (CPU) per update:\n");
    print("with device tokens", with.gui);
    print("without", without.gui);
    printf("    with / without, run by run %.3f  [%.3f–%.3f]\n", median(ratios),
           *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    printf("  wall clock per update:\n");
    print("with device tokens", with.wall);
    print("without", without.wall);
    // The log line's text alone, on the replies the runs received.
    printf("  beside the runs, the masked text of the reply (median of 21):\n");
    for (bool tokens : {true, false}) {
        std::vector<double> v;
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer t;
            t.start();
            UGENERAL::GSocket::logText(QStringLiteral("initial_upgrade_result"), replies[tokens]);
            v.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        print(tokens ? "with device tokens" : "without", v);
    }
    root.reset();
    std::fclose(benchLog);
    return 0;
}
