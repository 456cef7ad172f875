// Any address a window may show, through the address helpers and the
// sampler's cleaning: what is kept has no credentials, query or fragment,
// cleans to itself, and stays on the host that was read, so that the
// ignored-site test and host rules see the page's own site.
#include "FuzzInput.h"

#include "capture/SampledAddress.h"
#include "common/Url.h"

using namespace daxo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString read = QString::fromUtf8(fuzz::bytes(data, size));
    url::site(read);
    url::percentDecode(read);
    SampledAddress::isIgnoredSite(read);
    const std::optional<QString> kept = SampledAddress::cleaned(read);
    if (!kept)
        return 0;
    const std::optional<QUrl> parsed = url::parse(*kept);
    fuzz::require(parsed.has_value(), "a kept address parses");
    fuzz::require(parsed->userInfo().isEmpty() && !parsed->hasQuery() && !parsed->hasFragment(),
                  "a kept address has no credentials, query or fragment");
    fuzz::require(SampledAddress::cleaned(*kept) == kept, "a kept address cleans to itself");
    fuzz::require(url::host(*kept) == url::host(read), "a kept address stays on its host");
    return 0;
}
