/*
 * Connects the QML side to the server through a socket.io client. The constructor registers status
 * listeners and one handler per event name on the main namespace. Connecting needs the protocol,
 * ip and port set beforehand. Incoming events arrive on the client's network thread in onEvent:
 * page replies become parsed JSON with their list split out as a SyncList, and every other reply
 * is decoded to text. Every signal is queued through deliver onto this object's thread. The
 * logging helpers mask secret values in JSON text without parsing it.
 */
#include "sync/gsocket.h"

#include "sio/client.h"
#include "sync/messageconversion.h"
#include "sync/replydecoder.h"
#include "sync/synclist.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaObject>

#ifndef TAVORLIN_CA_FILE
// Empty means no extra certificate authority unless the environment variable supplies one.
#define TAVORLIN_CA_FILE ""
#endif

namespace UGENERAL {

namespace {

// Shares its category name with console.log output, so logging() and log() follow whatever enables
// or silences the QML lines.
Q_LOGGING_CATEGORY(qmlLines, "qml")

// Past the string that opens at `i`; the end of the text when it never closes. A quote closes
// it unless an odd number of backslashes stands before it.
int stringEnd(const QChar *s, int n, int i)
{
    const QStringView text(s, n);
    for (int from = i + 1;;) {
        const int quote = int(text.indexOf(QLatin1Char('"'), from));
        if (quote < 0)
            return n;
        // Counts the backslashes right before the quote, stopping at the opening quote. For
        // `"a\"b"` with i = 0, the quote at 3 has one backslash before it and is skipped; the
        // quote at 5 has none, so the result is 6.
        int k = quote - 1;
        while (k > i && s[k] == QLatin1Char('\\'))
            --k;
        // An even count, zero included, means the quote is not escaped.
        if ((quote - 1 - k) % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
}

// Skips only the four whitespace characters JSON allows between tokens.
int skipSpace(const QChar *s, int n, int i)
{
    while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\n') || s[i] == QLatin1Char('\r')
                     || s[i] == QLatin1Char('\t')))
        ++i;
    return i;
}

// Past the value that starts at `i`: a string, an object or array with all it holds, or a scalar.
int valueEnd(const QChar *s, int n, int i)
{
    // Depth counts open braces and brackets. Strings are jumped over whole, so brackets inside
    // them never change it.
    int depth = 0;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            // Lands on the closing quote, because the loop's ++i steps past it.
            i = stringEnd(s, n, i) - 1;
            if (depth == 0)
                return i + 1;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            // In `{"token":5}` the scalar 5 ends at the `}`, which is returned unconsumed.
            if (depth == 0)
                return i; // a scalar ends at the close of what holds it
            if (--depth == 0)
                return i + 1;
        } else if (depth == 0 && (c == QLatin1Char(',') || c.isSpace())) {
            return i;
        }
    }
    return n;
}

// A key as the parser reads it, for the few that carry escapes.
QString unescaped(QStringView raw)
{
    QString key;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('\\') || i + 1 >= raw.size()) {
            key += raw[i];
            continue;
        }
        const QChar c = raw[++i];
        // Needs four characters after the `u`, which are read as one hexadecimal UTF-16 unit.
        if (c == QLatin1Char('u') && i + 4 < raw.size()) {
            key += QChar(raw.mid(i + 1, 4).toString().toUShort(nullptr, 16));
            i += 4;
        } else {
            // b, f, n, r and t map to their control characters. Any other escaped character, such
            // as a quote, backslash or slash, stands for itself.
            static const QString from = QStringLiteral("bfnrt"), to = QStringLiteral("\b\f\n\r\t");
            const int at = from.indexOf(c);
            key += at < 0 ? c : to[at];
        }
    }
    return key;
}

// "token" in any case of its ASCII letters, as the server's key names are matched.
bool namesToken(QStringView key)
{
    // OR-ing 0x20 lowercases ASCII capitals and leaves the token letters otherwise unmatched. The
    // match may sit anywhere in the key, so "accessToken" and "TOKEN_id" both count.
    static const char token[] = "token";
    for (int i = 0; i + 5 <= key.size(); ++i) {
        int k = 0;
        while (k < 5 && (key[i + k].unicode() | 0x20) == token[k])
            ++k;
        if (k == 5)
            return true;
    }
    return false;
}

bool secretKey(QStringView raw, bool codes)
{
    // The copy is made only when the key holds a backslash. Otherwise the raw view is compared
    // directly.
    const QString decoded = raw.contains(QLatin1Char('\\')) ? unescaped(raw) : QString();
    const QStringView key = decoded.isNull() ? raw : QStringView(decoded);
    // "code" is matched exactly and case-sensitively, and only for the login events.
    return namesToken(key) || (codes && key == QLatin1String("code"));
}

} // namespace

GSocket::GSocket(QObject *parent) : QObject(parent), m_client(std::make_unique<sio::client>())
{
    // An empty namespace name is the main namespace "/".
    const std::shared_ptr<sio::socket> socket = m_client->socket("");

    // Log lines are written directly from the network thread, without going through deliver.
    m_client->set_log_listener([](const std::string &line) { qDebug().noquote() << QString::fromStdString(line); });
    m_client->set_close_listener([this] {
        qDebug() << "CLOSSSSSSSSSSSSSSSSSSSE!!";
        // Listeners run on the network thread, so each status is queued to this object's thread.
        deliver([this] { Q_EMIT status(Closed); });
    });
    m_client->set_fail_listener([this] { deliver([this] { Q_EMIT status(Failed); }); });
    m_client->set_open_listener([this] { deliver([this] { Q_EMIT status(Open); }); });
    m_client->set_reconnecting_listener([this] { deliver([this] { Q_EMIT status(Reconnecting); }); });
    m_client->set_reconnect_listener([this](unsigned, unsigned) { deliver([this] { Q_EMIT status(Reconnect); }); });
    m_client->set_socket_close_listener([this](const std::string &) { deliver([this] { Q_EMIT status(SocketClosed); }); });

    // Events whose names are missing from eventNames never reach onEvent.
    for (const QString &name : eventNames())
        socket->on(name.toStdString(), [this](sio::event &ev) { onEvent(ev); });
}

GSocket::~GSocket()
{
    // Nothing may reach this half-destroyed object from the network thread.
    m_client->clear_listeners();
    // Removes the event handlers, so no onEvent call can begin during destruction.
    m_client->socket("")->off_all();
    // Called from a thread other than the network thread, close() waits until that thread has
    // reported the close and been joined.
    m_client->close();
}

void GSocket::setProtocol(const QString &protocol)
{
    // Signals only real changes, so property bindings do not loop.
    if (protocol == m_protocol)
        return;
    m_protocol = protocol;
    Q_EMIT protocolChanged();
}

void GSocket::setIp(const QString &ip)
{
    if (ip == m_ip)
        return;
    m_ip = ip;
    Q_EMIT ipChanged();
}

void GSocket::setPort(int port)
{
    if (port == m_port)
        return;
    m_port = port;
    Q_EMIT portChanged();
}

QString GSocket::extraCaFile()
{
    // The environment variable wins over the build-time value.
    const QString fromEnv = qEnvironmentVariable("TAVORLIN_CA_FILE");
    return fromEnv.isEmpty() ? QStringLiteral(TAVORLIN_CA_FILE) : fromEnv;
}

void GSocket::connection()
{
    const QString address = m_protocol + QStringLiteral("://") + m_ip + QLatin1Char(':') + QString::number(m_port);
    // Must be set before connecting, because each TLS handshake reads the file path when its
    // context is built.
    m_client->set_ca_file(extraCaFile().toStdString());
    m_client->connect(address.toStdString());
}

void GSocket::disconnect()
{
    // Not a close for good: an open connection is dropped as if its ping timed out, and the client
    // then schedules a reconnect. In any other state nothing happens.
    m_client->force_ping_timeout();
}

void GSocket::emit(QString name, QString data)
{
    m_client->socket("")->emit(name.toStdString(), parseEmitPayload(data));
}

bool GSocket::isPageReply(const QString &name)
{
    // Each name must also appear in eventNames, or its reply never arrives.
    static const QStringList pages = {
        "initial_agent_result", "initial_customer_result", "initial_district_result", "initial_hashtag_result",
        "initial_note_result", "initial_activity_result", "initial_tavorlin_result", "initial_shelf_result",
        "initial_property_result", "initial_seen_result",
    };
    return pages.contains(name);
}

bool GSocket::deliverPage(const QString &name, const std::string &packed)
{
    QByteArray json;
    // On a decode failure, false sends the reply down the text path, which reports the error.
    if (!decodeReplyBytes(packed, json))
        return false;
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsed);
    // Anything but an object (or bytes that are not UTF-8) goes the way of every other reply,
    // whose handler reports it.
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return false;
    QJsonObject reply = document.object();
    QVariant list;
    const QJsonValue content = reply.value(QStringLiteral("content"));
    // Without an object content holding an array list, `list` stays invalid and the reply passes
    // unchanged.
    if (content.isObject() && content.toObject().value(QStringLiteral("list")).isArray()) {
        QJsonObject rest = content.toObject();
        // take() removes the array from the copy, so the reply does not carry the list twice.
        list = QVariant::fromValue(SyncList(rest.take(QStringLiteral("list")).toArray()));
        reply.insert(QStringLiteral("content"), rest);
    }
    // The size is the decoded JSON's byte count, captured here because `json` dies with this call.
    deliver([this, name, reply = std::move(reply), list = std::move(list), size = json.size()] {
        Q_EMIT recievePage(name, reply, list, size);
    });
    return true;
}

bool GSocket::logging() const
{
    return qmlLines().isDebugEnabled();
}

void GSocket::log(const QString &head, const QString &name, const QString &text, const QString &tail) const
{
    qCDebug(qmlLines).noquote() << head + logText(name, text) + tail;
}

QString GSocket::logText(const QString &name, const QString &text)
{
    static const QStringList loginCodeEvents = {"mobile_check", "email_check", "code_resend", "verify_check"};
    // Stripping "_result" lets both a request such as "mobile_check" and its reply mask "code".
    const QString event = name.endsWith(QLatin1String("_result")) ? name.chopped(7) : name;
    const bool codes = loginCodeEvents.contains(event);
    const QChar *s = text.constData();
    const int n = text.size();
    QString masked;
    int kept = 0; // the text before this is in `masked`
    const QStringView view(text);
    // Each hit is the start of a string, because stringEnd jumps past whole strings and quotes
    // inside values are never mistaken for openings.
    for (int i = 0; (i = int(view.indexOf(QLatin1Char('"'), i))) >= 0;) {
        const int open = i;
        i = stringEnd(s, n, i);
        const int colon = skipSpace(s, n, i);
        // Only a key is followed by a colon.
        if (colon >= n || s[colon] != QLatin1Char(':') || !secretKey(QStringView(s + open + 1, i - open - 2), codes))
            continue;
        const int value = skipSpace(s, n, colon + 1);
        masked.reserve(n);
        // For `{"token": "abc", "x":1}` this appends `{"token": ` plus `"***"`. The value end then
        // moves `kept` past `"abc"`, and the result is `{"token": "***", "x":1}`.
        masked.append(s + kept, value - kept).append(QLatin1String("\"***\""));
        // Scanning resumes after the masked value, so a masked object or array is skipped whole.
        kept = i = valueEnd(s, n, value);
    }
    // With nothing masked, the original string is returned without a copy.
    if (kept == 0)
        return text;
    return masked.append(s + kept, n - kept);
}

void GSocket::onEvent(sio::event &ev)
{
    try {
        QString name = QString::fromStdString(ev.get_name());
        const sio::message::ptr arg = ev.get_message();
        // Gives the reference something to bind to when the message is missing or is not a string.
        static const std::string none;
        const std::string &packed = arg && arg->is(sio::message::flag::string) ? arg->get_string() : none;
        // A page reply that cannot be parsed falls through and is delivered as text.
        if (isPageReply(name) && deliverPage(name, packed))
            return;
        QString text;
        QString error;
        if (!decodeReply(packed, text, &error))
            qWarning().noquote() << "Reply" << name << "could not be decoded:" << error;
        // Emitted even after a failed decode, with whatever `text` holds.
        deliver([this, name = std::move(name), text = std::move(text)] { Q_EMIT recieve(name, text); });
    } catch (const std::exception &) {
        // The event is lost; the client goes on with the next one.
    }
}

void GSocket::deliver(std::function<void()> signal)
{
    // With this object as context, the queued calls run on its thread in the order they were
    // posted.
    QMetaObject::invokeMethod(this, std::move(signal), Qt::QueuedConnection);
}

const QStringList &GSocket::eventNames()
{
    // The constructor registers onEvent for each of these names on the main namespace.
    static const QStringList names = {
        "mobile_check_result", "email_check_result", "code_resend_result", "verify_check_result",
        "validity_token_result", "province_list_result", "initial_count_result", "initial_agent_result",
        "initial_customer_result", "initial_district_result", "initial_hashtag_result", "initial_note_result",
        "initial_activity_result", "initial_tavorlin_result", "initial_shelf_result", "initial_property_result",
        "initial_upgrade_result", "initial_seen_result", "account_find_result", "account_select_result",
        "account_edit_result", "account_login_result", "account_device_result", "account_device_remove_result",
        "account_setting_result", "account_mine_result", "account_agent_create_result", "account_agent_edit_result",
        "account_agent_remove_result", "account_agent_replace_result", "account_agent_list_result",
        "account_agent_status_result", "shelf_create_result", "shelf_edit_result", "shelf_list_result",
        "shelf_tavorlin_result", "shelf_tavorlin_remove_result", "shelf_remove_result", "shelf_tavorlin_all_result",
        "shelf_agent_access_result", "shelf_access_result", "tavorlin_list_result", "tavorlin_create_result",
        "tavorlin_edit_result", "tavorlin_remove_result", "tavorlin_agent_access_result", "tavorlin_access_result",
        "property_action_result", "property_copy_result", "property_create_result", "property_edit_result",
        "property_change_result", "property_list_result", "property_hashtag_result", "property_send_result",
        "property_unseen_result", "property_seen_result", "property_colleague_result", "property_tag_result",
        "property_clean_result", "property_share_result", "file_note_create_result", "file_note_remove_result",
        "file_note_edit_result", "file_note_list_result", "hashtag_create_result", "hashtag_edit_result",
        "hashtag_remove_result", "district_create_result", "district_edit_result", "district_remove_result",
        "colleague_list_result", "conversation_list_result", "conversation_message_list_2_result",
        "note_create_result", "note_edit_result", "note_remove_result", "note_list_result", "task_create_result",
        "task_edit_result", "task_remove_result", "task_list_result", "task_done_result", "contact_create_result",
        "contact_edit_result", "contact_remove_result", "friend_list_result", "friend_create_result",
        "friend_remove_result", "media_link_remove_result", "log_list_result", "count_result", "aws_target_result",
        "version_check_result", "account_device_update_result",
        "account_notify", "shelf_notify", "tavorlin_notify", "property_notify", "hashtag_notify", "district_notify",
        "contact_notify", "activity_notify", "upload_notify", "media_link_notify", "note_notify",
    };
    return names;
}

} // namespace UGENERAL
