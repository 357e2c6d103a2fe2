#pragma once

// What the synchronisation benchmarks start from: the program on no screen, the test certificates
// trusted, the local fixture agency server (tests/peers/agencyserver.js) with what it sent, and a
// QML harness of the program's singletons connected to it with its manager logged in. Each step
// says on the error output what went wrong, and answers false or null then.

#include "peer.h"
#include "testca.h"

#include "shell/registration.h"
#include "store/sharedstate.h"
#include "sync/gsocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Where the program's debug output goes; with none, only warnings and errors reach the error output.
inline FILE *benchLog = nullptr;

inline void benchHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (benchLog) {
        const QByteArray line = message.toUtf8();
        fwrite(line.constData(), 1, size_t(line.size()), benchLog);
        fputc('\n', benchLog);
    } else if (type != QtDebugMsg && type != QtInfoMsg) {
        fprintf(stderr, "%s\n", qPrintable(message.left(300)));
    }
}

// On no screen unless the environment says otherwise; before the application is made.
inline void benchOffscreen()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

// The program's connections trust the test certificates, and its shared store is in `directory`.
inline bool openBenchProgram(const std::string &directory)
{
    const TestCa &ca = TestCa::get();
    if (!ca.ok) {
        fprintf(stderr, "no test certificates\n");
        return false;
    }
    qputenv("TAVORLIN_CA_FILE", QByteArray::fromStdString(ca.caFile));
    QStandardPaths::setTestModeEnabled(true);
    UGENERAL::openSharedStore(directory);
    return true;
}

// The fixture server started with these options of its own; what it sent (its manager, its lists)
// goes to `sent` through its dump at `dumpPath`.
inline std::unique_ptr<Peer> startBenchServer(const QString &dumpPath, const std::vector<std::string> &args, QJsonObject *sent)
{
    Peer::Options options;
    options.script = "agencyserver.js";
    options.extraArgs = {"--dump", dumpPath.toStdString()};
    options.extraArgs.insert(options.extraArgs.end(), args.begin(), args.end());
    auto peer = std::make_unique<Peer>(options);
    if (!peer->start()) {
        fprintf(stderr, "the fixture server did not start\n");
        return nullptr;
    }
    QFile dump(dumpPath);
    dump.open(QIODevice::ReadOnly);
    *sent = QJsonDocument::fromJson(dump.readAll()).object();
    return peer;
}

// The harness `qml` (known as `name`) made with the program's types; its "sockets" property, the
// program's socket object, goes to `sockets`.
inline std::unique_ptr<QObject> createBenchHarness(QQmlEngine &engine, const char *qml, const char *name,
                                                   UGENERAL::GSocket **sockets)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    UGENERAL::registerQmlTypes(engine.offlineStoragePath());
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("file:///") + QLatin1String(name)));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    *sockets = qobject_cast<UGENERAL::GSocket *>(root->property("sockets").value<QObject *>());
    if (!*sockets) {
        fprintf(stderr, "no socket object\n");
        return nullptr;
    }
    return root;
}

// The harness's connectTo(port), then, once the link is up, its login(account) with the server's
// manager as a manager.
inline bool connectBenchHarness(QObject *root, UGENERAL::GSocket *sockets, int port, const QJsonObject &manager)
{
    QMetaObject::invokeMethod(root, "connectTo", Q_ARG(QVariant, port));
    QElapsedTimer connecting;
    connecting.start();
    while (!sockets->property("connected").toBool()) {
        if (connecting.elapsed() > 20000) {
            fprintf(stderr, "no connection\n");
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    QJsonObject account = manager;
    account["type"] = 100;
    QMetaObject::invokeMethod(root, "login", Q_ARG(QVariant, account.toVariantMap()));
    return true;
}
