#include "protocol/security/SecurityLoader.h"

#include <stdexcept>

#include "core/settings/PreferencesStore.h"

namespace {

QString required(const std::optional<QString> &value, const char *key)
{
    if (!value)
        throw std::logic_error(std::string("The key material lacks \"") + key + "\"");
    return *value;
}

} // namespace

StoredSecurityContext loadStoredSecurityContext(const PreferencesStore &store)
{
    return StoredSecurityContext {
        required(store.privateKey(), "key"),
        required(store.certificate(), "cert"),
        required(store.fingerprint(), "fingerprint"),
    };
}
