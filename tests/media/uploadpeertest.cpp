// Uploads end to end through UCloudUploader: the real Sockets asks the fixture agency server for
// the store's settings, and the files go to the local S3 server, whose objects are read back.
#include "media/guploader.h"
#include "mediatest.h"
#include "qml/qmlharness.h"
#include "shell/tempenv.h"
#include "store/sharedstate.h"
#include "sync/testca.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The harness keeps its per-name maps (results, errors, refreshed) on the root item. note() copies
// a map, sets one entry and assigns the whole map back, so the property itself is assigned rather
// than changed in place. upload() builds one UCloudUploader per call and gives it a picture object
// named after the upload. The picture's refresh appends its `done` argument, so refreshed[name]
// holds one entry per progress call. finished stores data.name in results, and error sets
// errors[name] to true. uploaders holds every uploader by name.
const char kHarness[] = R"(
import QtQuick 2.15
import com 1.0
Item {
    id: root
    property var results: ({})
    property var errors: ({})
    property var refreshed: ({})
    property var uploaders: ({})
    function connectTo(port) { Sockets.ip = "127.0.0.1"; Sockets.port = port; Sockets.initial() }
    function note(list, name, value) {
        var copy = root[list]
        copy[name] = value
        root[list] = copy
    }
    Component {
        id: picture
        QtObject {
            property string name
            function refresh(done, total, percent) { root.note("refreshed", name, (root.refreshed[name] || []).concat([done])) }
            function finishedSuccessfully() {}
            function error() { root.note("errors", name, true) }
        }
    }
    Component { id: maker; UCloudUploader {} }
    function upload(name, file) {
        var u = maker.createObject(root)
        u.uploadingImage = picture.createObject(u, {"name": name})
        u.finished.connect(function (data) { root.note("results", name, data.name) })
        u.file = file
        note("uploaders", name, u)
        u.start()
    }
}
)";

// Collects every message of the process, including the request and response lines that are not
// printed. The multipart test searches it for the secret key.
QStringList logged;

// Every message is recorded first. Debug lines starting with #RESPONSE or #REQUEST are then kept
// off stderr, and everything else is printed cut to 300 characters.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    logged.append(message);
    if (type == QtDebugMsg && (message.startsWith("#RESPONSE") || message.startsWith("#REQUEST")))
        return;
    fprintf(stderr, "%s\n", qPrintable(message.left(300)));
}

// The S3 server, the agency peer, the temporary folders and the videos are made once for the whole
// suite. The store folder and the QML harness are new for each test, because the fixture object is
// built again for every test.
class UploadPeer : public ::testing::Test
{
protected:
    // The order matters. TempEnv comes first so that the cache folder is already temporary. The S3
    // server keeps its objects under the suite's folder, and both videos exist before any test
    // uploads them.
    static void SetUpTestSuite()
    {
        // Compressed photos and thumbnails go to the cache folder, here a temporary one.
        env = new TempEnv;
        dir = new QTemporaryDir;
        // release() hands the server to the raw static pointer, which TearDownTestSuite deletes. A
        // null server is caught by SetUp's assertion rather than here.
        s3 = mediatest::startS3(dir->path() + "/s3").release();
        Peer::Options options;
        options.script = "agencyserver.js";
        options.extraArgs = {"--files", "10", "--contacts", "10"};
        agency = new Peer(options);
        // The start result is kept rather than asserted, and SetUp checks it at the start of every
        // test.
        agencyOk = agency->start();
        // clip.mp4 is the 1920x1080 video whose thumbnail is measured. short.mp4 is the 320x240
        // one that ends too early for a frame and also warms up the player below.
        mediatest::makeVideo(dir->path() + "/clip.mp4", 1920, 1080, 5);
        mediatest::makeVideo(dir->path() + "/short.mp4", 320, 240, 1);
        // GStreamer scans its plug-ins on first use: do it before anything is timed.
        QMediaPlayer warm;
        warm.setMedia(QUrl::fromLocalFile(dir->path() + "/short.mp4"));
        // The loop waits up to 30 s for any status from LoadedMedia onward. That includes
        // InvalidMedia, so a load that fails also ends the wait, and the outcome is not checked.
        QmlHarness::waitUntil([&] { return warm.mediaStatus() >= QMediaPlayer::LoadedMedia; }, 30000);
    }
    static void TearDownTestSuite()
    {
        // The objects are deleted in the reverse order of their creation in SetUpTestSuite.
        delete agency;
        delete s3;
        delete dir;
        delete env;
    }

    void SetUp() override
    {
        ASSERT_NE(s3, nullptr);
        ASSERT_TRUE(agencyOk);
        // The previous handler is kept so that TearDown can put it back.
        previous = qInstallMessageHandler(quietHandler);
        const TestCa &ca = TestCa::get();
        // The client picks up the test certificate authority from this environment variable before
        // Sockets connects below.
        qputenv("TAVORLIN_CA_FILE", QByteArray::fromStdString(ca.caFile));
        ASSERT_TRUE(storeDir.isValid());
        UGENERAL::openSharedStore(storeDir.path().toStdString());
        // The bucket is "media", named in the path rather than in the host name, which is why
        // stored() puts "media/" after the server's address. The key pair is the one that the last
        // multipart check looks for in the log.
        const QJsonObject target{
            {"endpoint", QStringLiteral("http://127.0.0.1:%1").arg(s3->port())},
            {"credentials", QJsonObject{{"accessKeyId", "S3RVER"}, {"secretAccessKey", "S3RVER"}}},
            {"bucket", "media"},
            {"forcePathStyle", true}};
        // The mark is taken before the command, so waitFor only accepts an "armed" line that comes
        // after it and not one left by an earlier test.
        const std::size_t mark = agency->mark();
        agency->command(QJsonDocument(QJsonObject{{"cmd", "aws_target"}, {"target", target}})
                            .toJson(QJsonDocument::Compact).toStdString());
        ASSERT_TRUE(agency->waitFor("armed", 10000, mark));
        std::string error;
        ASSERT_TRUE(qml.load(kHarness, QStringLiteral("uploadpeer.qml"), &error)) << error;
        // Sockets is pointed at the agency peer and started. The test then waits up to 15 s for it
        // to report a connection.
        qml.eval(QStringLiteral("connectTo(%1)").arg(agency->port()));
        ASSERT_TRUE(qml.until("Sockets.connected", 15000));
    }

    void TearDown() override
    {
        // The QML harness is reset before the shared store is closed. The message handler is put
        // back last.
        qml.reset();
        UGENERAL::closeSharedStore();
        qInstallMessageHandler(previous);
    }

    // Each call returns the uploaded object's URL, "error" when the uploader reported an error for
    // this name, or "timeout" when neither arrived within timeoutMs. The file is passed as a file
    // URL.
    QString upload(const QString &name, const QString &path, int timeoutMs = 30000)
    {
        qml.eval(QStringLiteral("upload('%1', '%2')").arg(name, QUrl::fromLocalFile(path).toString()));
        if (!qml.until(QStringLiteral("results['%1'] !== undefined || errors['%1'] === true").arg(name), timeoutMs))
            return QStringLiteral("timeout");
        return qml.eval(QStringLiteral("results['%1'] || 'error'").arg(name)).toString();
    }

    // The object behind a reported name, read back from the store.
    QByteArray stored(const QString &name, int *status = nullptr)
    {
        const QString prefix = QStringLiteral("http://127.0.0.1:%1/").arg(s3->port());
        return mediatest::httpGet(prefix + "media/" + name.mid(prefix.size()), status);
    }

    std::size_t requests(const std::string &name, std::size_t from = 0)
    {
        // This counts the agency's "request" lines from index `from` on whose "name" field equals
        // `name`. With the default of 0, the count covers every request since the peer started.
        std::size_t n = 0;
        for (const auto &line : agency->all("request", from))
            n += field(*line, "name") == name;
        return n;
    }

    // These are shared by every test of the suite and set by SetUpTestSuite.
    static TempEnv *env;
    static QTemporaryDir *dir;
    static Peer *s3;
    static Peer *agency;
    static bool agencyOk;
    QTemporaryDir storeDir;
    QmlHarness qml;
    QtMessageHandler previous = nullptr;
};
TempEnv *UploadPeer::env = nullptr;
QTemporaryDir *UploadPeer::dir = nullptr;
Peer *UploadPeer::s3 = nullptr;
Peer *UploadPeer::agency = nullptr;
bool UploadPeer::agencyOk = false;

TEST_F(UploadPeer, SinglePartAndMultipartObjectsEqualTheirFiles)
{
    // Sizes are built around the uploader's part size, so that they land exactly on, one byte past
    // and twice a part boundary.
    const qint64 part = UGENERAL::GUploader::kPartSize;
    // An empty bucket name means the settings have not been fetched yet in this process. Only then
    // can a refused fetch be staged before the first successful one.
    const bool first = UGENERAL::GUploader().getBucketName().isEmpty();
    const std::size_t before = requests("aws_target");
    if (first) {
        // Settings refused (a reply without content): the upload fails and nothing is kept.
        mediatest::writeFile(dir->path() + "/refused.bin", 10);
        const std::size_t mark = agency->mark();
        // The peer is armed to answer the next settings request with a reply that has no content.
        agency->command(R"({"cmd":"fail","name":"aws_target","mode":"null"})");
        ASSERT_TRUE(agency->waitFor("armed", 10000, mark));
        EXPECT_EQ(upload("refused", dir->path() + "/refused.bin"), "error");
        // After a refused reply, no bucket is kept, so the next upload asks again.
        EXPECT_TRUE(UGENERAL::GUploader().getBucketName().isEmpty());
    }
    struct Case { const char *name; qint64 size; int parts; };
    // With part size P, "exact" is P bytes in 1 part, "onemore" is P+1 bytes in 2 parts, and "two"
    // is 2P bytes in 2 parts.
    for (const Case &c : {Case{"exact", part, 1}, Case{"onemore", part + 1, 2}, Case{"two", 2 * part, 2}}) {
        const QString path = dir->path() + "/" + c.name + ".bin";
        const QByteArray bytes = mediatest::writeFile(path, c.size);
        const QString name = upload(c.name, path);
        ASSERT_TRUE(name.startsWith("http://")) << c.name << ": " << name.toStdString();
        const QDate today = QDate::currentDate();
        // The key's month is expected to count from zero. In March, month() is 3, and the path
        // holds "/03/" for day 3 but "02" for the month, for example "/temp/<year>/02/03/".
        EXPECT_TRUE(name.contains(QStringLiteral("/temp/%1/%2/%3/").arg(today.year())
                                      .arg(today.month() - 1, 2, 10, QLatin1Char('0'))
                                      .arg(today.day(), 2, 10, QLatin1Char('0'))))
            << name.toStdString();
        int status = 0;
        EXPECT_EQ(mediatest::sha256(stored(name, &status)), mediatest::sha256(bytes)) << c.name;
        EXPECT_EQ(status, 200);
        // The progress picture saw one step per part, at each part's first byte.
        const QVariantList steps = qml.eval(QStringLiteral("refreshed['%1'] || []").arg(c.name)).toList();
        // A single-part upload reports no progress. A multipart upload reports one step per part,
        // so "onemore" expects 2 entries.
        EXPECT_EQ(steps.size(), c.parts == 1 ? 0 : c.parts) << c.name;
    }
    // The settings are asked for once per process (after the refused ask), and the secret key
    // is never logged.
    EXPECT_EQ(requests("aws_target") - before, first ? 2u : 0u);
    // logged covers the whole process, including the hidden request and response lines, so a leak
    // from any earlier test also fails this check.
    EXPECT_FALSE(logged.join('\n').contains("S3RVER"));
}

TEST_F(UploadPeer, VideosGetTheirThumbnailBeforeSuccess)
{
    const QString name = upload("video", dir->path() + "/clip.mp4", 60000);
    ASSERT_TRUE(name.endsWith(".mp4")) << name.toStdString();
    int status = 0;
    // The thumbnail shares the video's key with ".mp4" (the last four characters) replaced by
    // ".jpg".
    const QByteArray thumb = stored(name.left(name.size() - 4) + ".jpg", &status);
    ASSERT_EQ(status, 200);
    // The 1920x1080 clip is scaled to a width of 500, keeping its ratio: 500 × 1080 / 1920 =
    // 281.25, which gives 281.
    EXPECT_EQ(QImage::fromData(thumb).size(), QSize(500, 281));

    // A clip that ends before a frame is taken is still uploaded, without a thumbnail.
    const QString shortName = upload("short", dir->path() + "/short.mp4", 60000);
    ASSERT_TRUE(shortName.endsWith(".mp4")) << shortName.toStdString();
    stored(shortName.left(shortName.size() - 4) + ".jpg", &status);
    // A 404 from the store means no thumbnail object exists under that key.
    EXPECT_EQ(status, 404);

    // And one that plays but brings no eleventh frame in time (a frame every 10 s): given up
    // 10 s after it loaded.
    ASSERT_TRUE(mediatest::run("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                          "testsrc=size=320x240:rate=0.1", "-t", "200", "-pix_fmt", "yuv420p",
                                          "-c:v", "libx264", dir->path() + "/slow.mp4"}));
    // The timer covers the whole upload call. The thumbnail is given up 10 s after load, so at
    // least 9 s must pass, which allows for time spent before loading.
    QElapsedTimer waited;
    waited.start();
    const QString slow = upload("slow", dir->path() + "/slow.mp4", 40000);
    ASSERT_TRUE(slow.endsWith(".mp4")) << slow.toStdString();
    EXPECT_GE(waited.elapsed(), 9000);
    stored(slow.left(slow.size() - 4) + ".jpg", &status);
    EXPECT_EQ(status, 404);

    // So is one the player cannot decode.
    mediatest::writeFile(dir->path() + "/junk.mp4", 4000);
    const QString junk = upload("junk", dir->path() + "/junk.mp4", 30000);
    ASSERT_TRUE(junk.endsWith(".mp4")) << junk.toStdString();
    stored(junk.left(junk.size() - 4) + ".jpg", &status);
    EXPECT_EQ(status, 404);
}

TEST_F(UploadPeer, TwoUploadersGetTheirOwnResultsAndVanishedFilesFail)
{
    const QString a = dir->path() + "/a.bin";
    const QString b = dir->path() + "/b.bin";
    // File a is one part plus 100 bytes, so it goes up in two parts, while b is a single small
    // part. Both run at the same time.
    const QByteArray aBytes = mediatest::writeFile(a, UGENERAL::GUploader::kPartSize + 100);
    const QByteArray bBytes = mediatest::writeFile(b, 300);
    qml.eval(QStringLiteral("upload('a', '%1'); upload('b', '%2')")
                 .arg(QUrl::fromLocalFile(a).toString(), QUrl::fromLocalFile(b).toString()));
    // The test waits for both results, then checks that each name reads back its own file's bytes.
    ASSERT_TRUE(qml.until("results['a'] !== undefined && results['b'] !== undefined", 30000));
    EXPECT_EQ(mediatest::sha256(stored(qml.eval("results['a']").toString())), mediatest::sha256(aBytes));
    EXPECT_EQ(mediatest::sha256(stored(qml.eval("results['b']").toString())), mediatest::sha256(bBytes));

    // Neither file exists. Both the plain path and the photo path must end in "error" rather than
    // a timeout.
    EXPECT_EQ(upload("gone", dir->path() + "/gone.bin"), "error");
    EXPECT_EQ(upload("gonephoto", dir->path() + "/gone.jpg"), "error");

    // A photo goes up re-encoded, under a ".jpg" key.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(dir->path() + "/photo.png"));
    const QString name = upload("photo", dir->path() + "/photo.png");
    ASSERT_TRUE(name.endsWith(".jpg")) << name.toStdString();
    // The 4000x3000 picture comes back as 1920x1440, the same 4:3 ratio with the long side reduced
    // to 1920.
    EXPECT_EQ(QImage::fromData(stored(name)).size(), QSize(1920, 1440));
    // Saved with a listing, the picture's link is one the store serves.
    qml.eval("Sockets.on('property_create_result', function (r) { note('results', 'saved', r.content.file.media_links[0]) });"
             "Sockets.send('property_create', {'property_id': 50, 'data': {'trade_id': 1, 'media_links': ['" + name + "']}})");
    ASSERT_TRUE(qml.until("results['saved'] !== undefined", 15000));
    EXPECT_EQ(QImage::fromData(mediatest::httpGet(qml.eval("results['saved']").toString())).size(), QSize(1920, 1440));
    // Upper-case PNG is not among the endings that are re-encoded.
    ASSERT_TRUE(photo.save(dir->path() + "/photo2.PNG", "png"));
    // The same PNG data saved under an upper-case ending goes up unchanged and keeps ".PNG".
    EXPECT_TRUE(upload("png", dir->path() + "/photo2.PNG").endsWith(".PNG"));
}

} // namespace
