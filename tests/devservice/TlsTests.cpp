/*
 * Runs the service over HTTPS with a throwaway certificate made by the openssl command line tool,
 * and checks that the API, the browser cookie and the handshake time limit hold under TLS.
 * makeCertificate writes the PEM files into a temporary directory that must outlive the service,
 * so the fixture keeps that directory as a member. The fixture's client then verifies the server
 * against that certificate, replacing the no-verification setting from startService.
 */
#include "support/ServiceFixture.h"

#include <QTemporaryDir>

#include <cstdlib>

namespace daxo::test {
namespace {

// A self-signed certificate for 127.0.0.1 and its key, in `dir`.
bool makeCertificate(const QTemporaryDir& dir, std::string& cert, std::string& key)
{
    cert = dir.filePath("cert.pem").toStdString();
    key = dir.filePath("key.pem").toStdString();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert
        + "' >/dev/null 2>&1";
    // False when the directory could not be made or the command failed, for example when openssl
    // is not installed.
    return dir.isValid() && std::system(command.c_str()) == 0;
}

class TlsTests : public ServiceFixture {
protected:
    void SetUp() override
    {
        std::string key;
        ASSERT_TRUE(makeCertificate(dir, cert, key)) << "openssl could not make a test certificate";
        startService({"--test-controls", "--seed", seedPath, "--tls-cert", cert, "--tls-key", key});
        // Verify the service against the generated certificate, as a client would.
        http->enable_server_certificate_verification(true);
        http->set_ca_cert_path(cert.c_str());
    }

    // Holds the certificate files for the lifetime of the fixture.
    QTemporaryDir dir;
    std::string cert;
};

TEST_F(TlsTests, ServesTheApiOverHttpsUpToTheRevokedDevice)
{
    // Given a certificate, the service reports an https URL on loopback.
    ASSERT_EQ(service.url().rfind("https://127.0.0.1:", 0), 0u);
    const std::string access = signIn(seedEmail)["access"];
    const std::string device = registerDevice(access);
    const Json blocks = Json::array({Json{{"clientBlockId", "B1"},
                                          {"startedAt", "2025-03-04T09:00:00Z"},
                                          {"endedAt", "2025-03-04T10:00:00Z"},
                                          {"appName", "GIMP"},
                                          {"appCategory", "design"},
                                          {"folderUuid", "5cf3f3a2-9455-5367-bec8-19eb78e69b0f"},
                                          {"confidence", 0.75},
                                          {"matchedTerms", Json::array({"hartley"})}}});
    const auto upload = [&] {
        return http->Post("/ledger/activity-blocks/", auth(access), Json{{"deviceUuid", device}, {"blocks", blocks}}.dump(),
                          "application/json");
    };
    const auto accepted = upload();
    ASSERT_EQ(accepted->status, 200);
    EXPECT_EQ(bodyOf(accepted), (Json{{"accepted", 1}, {"rejected", Json::array()}}));

    // After revocation, the same upload is refused with 403 and the device_revoked error.
    ASSERT_EQ(http->Delete("/ledger/devices/" + device, auth(access))->status, 204);
    const auto refused = upload();
    EXPECT_EQ(refused->status, 403);
    EXPECT_EQ(bodyOf(refused)["error"], "device_revoked");
}

TEST_F(TlsTests, BrowserSessionCookieIsSecure)
{
    http->Post("/time/code", httplib::Params{{"email", seedEmail}});
    const auto res = http->Post("/time/sign-in", httplib::Params{{"email", seedEmail}, {"otp", service.waitForOtp(seedEmail)}});
    ASSERT_EQ(res->status, 303);
    // Over TLS the session cookie gains the Secure attribute, unlike the plain HTTP case.
    EXPECT_NE(res->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
}

TEST_F(TlsTests, PlainHttpGetsNoAnswer)
{
    httplib::Client plain("http://127.0.0.1:" + std::to_string(service.port()));
    plain.set_read_timeout(2, 0);
    const auto res = plain.Get("/download/daxo-activity-appcast.json");
    // Either no response or a non-200 status passes; the read timeout bounds the wait at about 2
    // s.
    EXPECT_TRUE(!res || res->status != 200);
    // The same path answers over HTTPS, so the failure above comes from the scheme alone.
    EXPECT_EQ(http->Get("/download/daxo-activity-appcast.json")->status, 200);
}

TEST(TlsSlowClients, AHandshakeMustEndWithinTheRequestTime)
{
    QTemporaryDir dir;
    std::string cert, key;
    ASSERT_TRUE(makeCertificate(dir, cert, key));
    DevServiceProcess service;
    // Runs without a seed or test controls and with a one-second request time, the limit the
    // handshake must meet.
    service.start({"--tls-cert", cert, "--tls-key", key, "--request-time", "1"});
    RawConnection silent(service.port());
    RawConnection partial(service.port());
    partial.send(std::string("\x16\x03\x01\x02\x00", 5)); // the start of a ClientHello
    EXPECT_TRUE(silent.receiveAll(std::chrono::seconds(5))) << "idle reads wait 10 s; the handshake has 1 s";
    EXPECT_TRUE(partial.receiveAll(std::chrono::seconds(5)));
}

} // namespace
} // namespace daxo::test
