/*
 * Checks the Keychain's behaviour over three stores: one held in memory, a RefusingBackend that
 * answers every call as unavailable, and the Secret Service through libsecret.
 * expectKeychainContract holds the rules every store must show and runs on both the memory store
 * and the keyring. The refusing cases show a persistent store handing over to memory at its first
 * refusal, signalling persistentChanged(false) once, and not being called again. The keyring tests
 * skip without a session bus or when DAXO_TEST_NO_SECRET_SERVICE is set, and they reach the
 * keyring directly through a schema of their own to count or plant items. Two tests run only when
 * their environment variable selects them.
 */
#include "backend/Keychain.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

using namespace daxo;
using Key = Keychain::Key;

namespace {

// A persistent store that refuses every call, like a Secret Service that is
// locked or gone.
class RefusingBackend final : public KeychainBackend {
public:
    // The counter is shared, so the test can still read it after the Keychain has taken ownership
    // of the backend.
    explicit RefusingBackend(std::shared_ptr<int> calls = std::make_shared<int>()) : calls(calls) {}
    std::shared_ptr<int> calls;
    // Comma operator: counts the call, then returns the refusal.
    Lookup read(const QString&) override { return ++*calls, Lookup{Status::unavailable, {}}; }
    Status write(const QString&, const QString&) override { return ++*calls, Status::unavailable; }
    Status erase(const QString&) override { return ++*calls, Status::unavailable; }
    // Reports itself persistent, so the Keychain starts out treating it as a real store; the
    // handover test asserts this before its first call.
    bool isPersistent() const override { return true; }
};

// The behaviour every store must show through the keychain.
void expectKeychainContract(Keychain& keychain)
{
    // Starting and ending with clearAll leaves no items behind in a real keyring and stops
    // leftovers from passing for values.
    keychain.clearAll();
    for (Key key : Keychain::allKeys)
        EXPECT_EQ(keychain.get(key), std::nullopt) << Keychain::accountName(key).toStdString();

    EXPECT_TRUE(keychain.set(Key::refresh, QStringLiteral("r1")));
    // Overwriting with non-ASCII text checks that values round-trip as Unicode.
    EXPECT_TRUE(keychain.set(Key::refresh, QStringLiteral("r2 ünïcødé ✓")));
    EXPECT_EQ(keychain.get(Key::refresh), QStringLiteral("r2 ünïcødé ✓"));

    EXPECT_TRUE(keychain.set(Key::email, QString()));
    EXPECT_EQ(keychain.get(Key::email), QString()) << "an empty value is a value";

    // Setting nullopt removes the item.
    EXPECT_TRUE(keychain.set(Key::email, std::nullopt));
    EXPECT_EQ(keychain.get(Key::email), std::nullopt);
    EXPECT_TRUE(keychain.set(Key::email, std::nullopt)) << "removing nothing succeeds";
    EXPECT_TRUE(keychain.remove(Key::email));

    // Sign-out removes the session's items but keeps the installation's key.
    for (Key key : Keychain::allKeys)
        keychain.set(key, Keychain::accountName(key) + QStringLiteral("-value"));
    for (Key key : {Key::access, Key::refresh, Key::email, Key::deviceUuid})
        keychain.remove(key);
    EXPECT_EQ(keychain.get(Key::deviceKey), QStringLiteral("deviceKey-value"));
    EXPECT_EQ(keychain.get(Key::access), std::nullopt);

    keychain.set(Key::access, QStringLiteral("a"));
    keychain.clearAll();
    for (Key key : Keychain::allKeys)
        EXPECT_EQ(keychain.get(key), std::nullopt) << Keychain::accountName(key).toStdString();
    keychain.clearAll();
}

// A run whose session bus leads nowhere sets the variable, so these tests then skip instead of
// failing.
bool secretServiceExpected()
{
    return SecretServiceKeychainBackend::sessionBusAvailable()
        && qEnvironmentVariableIsEmpty("DAXO_TEST_NO_SECRET_SERVICE");
}

const SecretSchema* testSchema()
{
    // Built once. libsecret matches the schema name as well as the attributes unless
    // SECRET_SCHEMA_DONT_MATCH_NAME is set, so searches find only items stored under this same
    // name, service and account.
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

// Items of one account as the keyring itself sees them.
int storedItemCount(const char* account)
{
    GError* error = nullptr;
    // SECRET_SEARCH_ALL returns every match, not just the first, so a second item written for the
    // same account would show as a count of 2. The attribute pairs end with nullptr.
    GList* items = secret_password_search_sync(testSchema(), SECRET_SEARCH_ALL, nullptr, &error,
                                               "service", "com.tessaline.activity", "account",
                                               account, nullptr);
    // -1 cannot be taken for a real count, and the failure is already recorded.
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return -1;
    }
    const int count = int(g_list_length(items));
    // Each item in the list is a GObject that the list owns.
    g_list_free_full(items, g_object_unref);
    return count;
}

} // namespace

TEST(Keychain, AccountNamesInClearingOrder)
{
    QStringList names;
    for (Key key : Keychain::allKeys)
        names << Keychain::accountName(key);
    // allKeys order and account names are fixed; the names are the keyring's account attribute,
    // which storedItemCount's "deviceKey" lookup relies on.
    EXPECT_EQ(names, QStringList({"access", "refresh", "email", "deviceKey", "deviceUuid"}));
    EXPECT_EQ(Keychain::serviceName, "com.tessaline.activity");
}

TEST(Keychain, MemoryStoreKeepsItemsForTheProcess)
{
    Keychain keychain(std::make_unique<MemoryKeychainBackend>());
    EXPECT_FALSE(keychain.isPersistent());
    expectKeychainContract(keychain);
}

TEST(Keychain, RefusingStoreHandsOverToMemoryOnceAndSaysSo)
{
    auto calls = std::make_shared<int>(0);
    Keychain keychain(std::make_unique<RefusingBackend>(calls));
    QList<bool> changed;
    QObject::connect(&keychain, &Keychain::persistentChanged,
                     [&](bool persistent) { changed << persistent; });
    ASSERT_TRUE(keychain.isPersistent());

    // This first refused read is where the handover happens.
    EXPECT_EQ(keychain.get(Key::refresh), std::nullopt) << "a refused read looks signed out";
    EXPECT_FALSE(keychain.isPersistent());
    EXPECT_EQ(changed, QList<bool>{false});

    // Sign-in still works until quit; the refusing store is not asked again.
    EXPECT_TRUE(keychain.set(Key::refresh, QStringLiteral("token")));
    EXPECT_EQ(keychain.get(Key::refresh), QStringLiteral("token"));
    keychain.clearAll();
    EXPECT_EQ(changed, QList<bool>{false});
    // Only that first read reached the backend; the later set, get and clearAll all went to
    // memory.
    EXPECT_EQ(*calls, 1);
}

TEST(Keychain, WriteRefusedByTheStoreLandsInMemory)
{
    Keychain keychain(std::make_unique<RefusingBackend>());
    // Reports success although the backend refused, because the value landed in memory.
    EXPECT_TRUE(keychain.set(Key::access, QStringLiteral("a")));
    EXPECT_FALSE(keychain.isPersistent());
    EXPECT_EQ(keychain.get(Key::access), QStringLiteral("a"));
}

TEST(KeychainSecretService, KeepsItemsInTheKeyring)
{
    if (!secretServiceExpected())
        GTEST_SKIP() << "needs the test desktop's Secret Service";
    Keychain keychain(std::make_unique<SecretServiceKeychainBackend>(5000));
    expectKeychainContract(keychain);
    // Any refused call would have turned this false.
    EXPECT_TRUE(keychain.isPersistent()) << "the keyring must have answered every call";
}

TEST(KeychainSecretService, UpdatesOneItemAndOutlivesTheKeychainObject)
{
    if (!secretServiceExpected())
        GTEST_SKIP() << "needs the test desktop's Secret Service";
    {
        Keychain keychain(std::make_unique<SecretServiceKeychainBackend>(5000));
        keychain.set(Key::deviceKey, QStringLiteral("k1"));
        keychain.set(Key::deviceKey, QStringLiteral("k2"));
    }
    // Two writes to one key leave a single keyring item, and a new Keychain object still reads the
    // later value.
    EXPECT_EQ(storedItemCount("deviceKey"), 1);
    Keychain later(std::make_unique<SecretServiceKeychainBackend>(5000));
    EXPECT_EQ(later.get(Key::deviceKey), QStringLiteral("k2"));
    later.clearAll();
    EXPECT_EQ(storedItemCount("deviceKey"), 0);
    EXPECT_TRUE(later.isPersistent());
}

TEST(KeychainSecretService, BytesThatAreNotTextReadAsNoValue)
{
    if (!secretServiceExpected())
        GTEST_SKIP() << "needs the test desktop's Secret Service";
    // 8 is the length of the literal: two non-text bytes, then " token" (6).
    SecretValue* value = secret_value_new("\xff\xfe token", 8, "application/octet-stream");
    GError* error = nullptr;
    // Stored under the Keychain's service and the account "email", so the Keychain's read of
    // Key::email finds this item.
    ASSERT_TRUE(secret_password_store_binary_sync(testSchema(), SECRET_COLLECTION_DEFAULT, "bad",
                                                  value, nullptr, &error, "service",
                                                  "com.tessaline.activity", "account", "email",
                                                  nullptr));
    secret_value_unref(value);

    Keychain keychain(std::make_unique<SecretServiceKeychainBackend>(5000));
    EXPECT_EQ(keychain.get(Key::email), std::nullopt);
    EXPECT_TRUE(keychain.isPersistent()) << "unreadable bytes are no reason to leave the keyring";
    // Removes the planted item so later runs start clean.
    keychain.remove(Key::email);
}

// Run by its own ctest entry with a session bus address that leads nowhere.
TEST(KeychainSecretService, WithoutAServiceFallsBackToMemory)
{
    if (qEnvironmentVariableIsEmpty("DAXO_TEST_NO_SECRET_SERVICE"))
        GTEST_SKIP() << "runs only with DAXO_TEST_NO_SECRET_SERVICE set";
    Keychain keychain(std::make_unique<SecretServiceKeychainBackend>(5000));
    EXPECT_TRUE(keychain.set(Key::refresh, QStringLiteral("token")));
    EXPECT_FALSE(keychain.isPersistent());
    EXPECT_EQ(keychain.get(Key::refresh), QStringLiteral("token"));
}

// Run by its own ctest entry in a private desktop of its own, where the
// keyring can show its unlock prompt and nobody answers it.
TEST(KeychainSecretService, AnUnansweredPromptIsBoundedAndFallsBackToMemory)
{
    if (qEnvironmentVariableIsEmpty("DAXO_TEST_UNANSWERED_PROMPT"))
        GTEST_SKIP() << "runs only with DAXO_TEST_UNANSWERED_PROMPT set";
    // The 1500 passed here is the base of the elapsed bound below, with 3000 ms of margin added.
    Keychain keychain(std::make_unique<SecretServiceKeychainBackend>(1500));
    ASSERT_TRUE(keychain.set(Key::refresh, QStringLiteral("token")));
    ASSERT_TRUE(keychain.isPersistent());

    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    ASSERT_NE(service, nullptr) << error->message;
    SecretCollection* login =
        secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &error);
    ASSERT_NE(login, nullptr) << error->message;
    GList* collections = g_list_append(nullptr, login);
    // Locks the default collection outside the Keychain. Reading it again would then need an
    // unlock prompt that nobody answers. The returned count is the number of objects locked.
    ASSERT_EQ(secret_service_lock_sync(service, collections, nullptr, nullptr, &error), 1);
    g_list_free(collections);

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(keychain.get(Key::refresh), std::nullopt);
    EXPECT_LT(waited.elapsed(), 1500 + 1000 + 2000) << "the prompt must not hold the caller";
    EXPECT_FALSE(keychain.isPersistent());
    // After the handover, writes and reads are served from memory.
    EXPECT_TRUE(keychain.set(Key::refresh, QStringLiteral("again")));
    EXPECT_EQ(keychain.get(Key::refresh), QStringLiteral("again"));
    g_object_unref(login);
    g_object_unref(service);
}
