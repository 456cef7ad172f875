#include "backend/Keychain.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <libsecret/secret.h>

#include <mutex>

namespace daxo {

namespace {

const SecretSchema* schema()
{
    static const SecretSchema s = [] {
        SecretSchema v{};
        v.name = "com.tessaline.activity";
        v.flags = SECRET_SCHEMA_NONE;
        v.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        v.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return v;
    }();
    return &s;
}

// One asynchronous libsecret call, shared between the waiting caller and the
// completion callback: whichever finishes last frees it, so a call abandoned
// after its timeout can still complete safely later.
struct PendingCall {
    int owners = 2;
    bool done = false;
    GAsyncResult* result = nullptr;

    void release()
    {
        if (--owners == 0) {
            if (result)
                g_object_unref(result);
            delete this;
        }
    }
};

void onCallFinished(GObject*, GAsyncResult* result, gpointer data)
{
    auto* call = static_cast<PendingCall*>(data);
    call->done = true;
    call->result = G_ASYNC_RESULT(g_object_ref(result));
    call->release();
}

gboolean onTimeout(gpointer data)
{
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

// Iterates `context` until the call is done or `ms` have passed.
void waitFor(GMainContext* context, const PendingCall& call, int ms)
{
    bool expired = false;
    GSource* timer = g_timeout_source_new(guint(ms));
    g_source_set_callback(timer, onTimeout, &expired, nullptr);
    g_source_attach(timer, context);
    while (!call.done && !expired)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
}

// Runs one asynchronous libsecret call to completion within `timeoutMs` on a
// private main context, so it neither blocks forever nor depends on who runs
// the thread's event loop. `start(cancellable, callback, data)` begins the call;
// `finish(result)` runs only when it completed in time.
//
// All calls share one context, one at a time: libsecret's shared service
// object delivers its signals to the context it was created on, and a call
// abandoned after its timeout completes during a later one.
template <typename Start, typename Finish>
void runBounded(int timeoutMs, Start start, Finish finish)
{
    static std::mutex mutex;
    static GMainContext* const context = g_main_context_new();
    std::lock_guard lock(mutex);
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    auto* call = new PendingCall;

    start(cancellable, onCallFinished, call);
    waitFor(context, *call, timeoutMs);
    if (!call->done) {
        // Cancelling also dismisses an open prompt; give it a moment to unwind.
        g_cancellable_cancel(cancellable);
        waitFor(context, *call, 1000);
    }
    if (call->done && !g_cancellable_is_cancelled(cancellable))
        finish(call->result);
    call->release();

    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
}

// Attribute table for one account; the byte arrays must outlive the call start.
struct Attributes {
    QByteArray account;
    GHashTable* table;

    explicit Attributes(const QString& accountName)
        : account(accountName.toUtf8()), table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("service"),
                            const_cast<char*>(schema()->name));
        g_hash_table_insert(table, const_cast<char*>("account"), account.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

std::optional<QString> decodeUtf8(const char* bytes, gsize length)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

KeychainBackend::Status statusFrom(GError* error, bool found)
{
    if (error) {
        // The message could name the item but never its value; we keep it out
        // of every output anyway, the status says all callers need.
        g_error_free(error);
        return KeychainBackend::Status::unavailable;
    }
    return found ? KeychainBackend::Status::ok : KeychainBackend::Status::notFound;
}

} // namespace

SecretServiceKeychainBackend::SecretServiceKeychainBackend(int timeoutMs) : m_timeoutMs(timeoutMs) {}

bool SecretServiceKeychainBackend::sessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"));
}

KeychainBackend::Lookup SecretServiceKeychainBackend::read(const QString& account)
{
    Attributes attributes(account);
    Lookup lookup{Status::unavailable, std::nullopt};
    runBounded(
        m_timeoutMs,
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            secret_password_lookupv(schema(), attributes.table, c, cb, data);
        },
        [&](GAsyncResult* result) {
            GError* error = nullptr;
            SecretValue* value = secret_password_lookup_binary_finish(result, &error);
            lookup.status = statusFrom(error, value != nullptr);
            if (value) {
                gsize length = 0;
                const char* bytes = secret_value_get(value, &length);
                lookup.value = decodeUtf8(bytes, length);
                // Bytes that are not text read as no value, like a missing item.
                if (!lookup.value)
                    lookup.status = Status::notFound;
                secret_value_unref(value);
            }
        });
    return lookup;
}

KeychainBackend::Status SecretServiceKeychainBackend::write(const QString& account,
                                                            const QString& value)
{
    Attributes attributes(account);
    const QByteArray label = QStringLiteral("DAXO Activity: %1").arg(account).toUtf8();
    QByteArray secret = value.toUtf8();
    Status status = Status::unavailable;
    runBounded(
        m_timeoutMs,
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            // Replaces the item with the same attributes, so one item remains.
            secret_password_storev(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                   label.constData(), secret.constData(), c, cb, data);
        },
        [&](GAsyncResult* result) {
            GError* error = nullptr;
            const bool stored = secret_password_store_finish(result, &error);
            status = statusFrom(error, stored);
            if (status == Status::notFound)
                status = Status::unavailable;
        });
    secret.fill('\0');
    return status;
}

KeychainBackend::Status SecretServiceKeychainBackend::erase(const QString& account)
{
    Attributes attributes(account);
    Status status = Status::unavailable;
    runBounded(
        m_timeoutMs,
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
            secret_password_clearv(schema(), attributes.table, c, cb, data);
        },
        [&](GAsyncResult* result) {
            GError* error = nullptr;
            secret_password_clear_finish(result, &error);
            // Nothing to remove is success: the item is gone either way.
            status = statusFrom(error, true);
        });
    return status;
}

} // namespace daxo
