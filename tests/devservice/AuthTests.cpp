#include "support/ServiceFixture.h"

namespace daxo::test {
namespace {

class AuthTests : public ServiceFixture {
protected:
    void SetUp() override { startService(); }
};

TEST_F(AuthTests, StartsOnAFreeLoopbackPortAndPrintsOnlyItsLineAndCodes)
{
    EXPECT_EQ(service.url().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_GT(service.port(), 0);
    const Json tokens = signIn("Ada@Example.com");
    EXPECT_TRUE(tokens["access"].is_string());
    EXPECT_TRUE(service.otherOutput().empty());
}

} // namespace
} // namespace daxo::test
