#include "protocol/security/DeviceIdentity.h"

#include <memory>

#include <QCryptographicHash>
#include <QStringList>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {

template <typename T, void (*Free)(T *)> using Owned = std::unique_ptr<T, decltype([](T *p) { Free(p); })>;

[[noreturn]] void fail(const char *what)
{
    char detail[256] = {};
    ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
    throw IdentityError(std::string(what) + ": " + detail);
}

void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

Owned<EVP_PKEY, EVP_PKEY_free> generateRsaKey()
{
    Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    check(ctx != nullptr, "Cannot create key context");
    check(EVP_PKEY_keygen_init(ctx.get()) > 0, "Cannot start key generation");
    check(EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), 2048) > 0, "Cannot set key size");
    Owned<BIGNUM, BN_free> exponent(BN_new());
    check(exponent && BN_set_word(exponent.get(), RSA_F4), "Cannot set public exponent");
    check(EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx.get(), exponent.get()) > 0, "Cannot set public exponent");
    EVP_PKEY *key = nullptr;
    check(EVP_PKEY_keygen(ctx.get(), &key) > 0, "Cannot generate RSA key");
    return Owned<EVP_PKEY, EVP_PKEY_free>(key);
}

// CN, O, OU, L, ST and C in this order; all but CN empty. UTF8String is set directly so that the
// size rules of the country name do not refuse the empty value.
Owned<X509_NAME, X509_NAME_free> subjectName(const QString &commonName)
{
    Owned<X509_NAME, X509_NAME_free> name(X509_NAME_new());
    check(name != nullptr, "Cannot create subject");
    const QByteArray cn = commonName.toUtf8();
    const struct
    {
        int nid;
        QByteArray value;
    } entries[] = {
        { NID_commonName, cn },
        { NID_organizationName, {} },
        { NID_organizationalUnitName, {} },
        { NID_localityName, {} },
        { NID_stateOrProvinceName, {} },
        { NID_countryName, {} },
    };
    for (const auto &entry : entries) {
        check(X509_NAME_add_entry_by_NID(name.get(), entry.nid, V_ASN1_UTF8STRING,
                  reinterpret_cast<const unsigned char *>(entry.value.constData()), int(entry.value.size()),
                  -1, 0)
                == 1,
            "Cannot build subject");
    }
    return name;
}

Owned<X509, X509_free> selfSignedCertificate(EVP_PKEY *key, const QString &commonName)
{
    Owned<X509, X509_free> cert(X509_new());
    check(cert != nullptr, "Cannot create certificate");
    check(X509_set_version(cert.get(), X509_VERSION_3) == 1, "Cannot set certificate version");
    check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1, "Cannot set serial number");
    const auto name = subjectName(commonName);
    check(X509_set_subject_name(cert.get(), name.get()) == 1, "Cannot set subject");
    check(X509_set_issuer_name(cert.get(), name.get()) == 1, "Cannot set issuer");
    constexpr long validityDays = 15330;
    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) != nullptr, "Cannot set validity");
    check(X509_time_adj_ex(X509_getm_notAfter(cert.get()), validityDays, 0, nullptr) != nullptr,
        "Cannot set validity");
    check(X509_set_pubkey(cert.get(), key) == 1, "Cannot set public key");
    check(X509_sign(cert.get(), key, EVP_sha256()) > 0, "Cannot sign certificate");
    return cert;
}

// DER bytes from one of OpenSSL's i2d functions. For an RSA key, i2d_PrivateKey gives the
// traditional PKCS#1 RSAPrivateKey structure.
template <typename T>
QByteArray derOf(int (*encode)(const T *, unsigned char **), const T *object, const char *what)
{
    unsigned char *buffer = nullptr;
    const int length = encode(object, &buffer);
    check(length > 0, what);
    QByteArray der(reinterpret_cast<const char *>(buffer), length);
    OPENSSL_free(buffer);
    return der;
}

QString armoured(const QString &body, const QString &label, const QString &lineSeparator)
{
    QStringList lines;
    for (qsizetype at = 0; at < body.size(); at += 64)
        lines << body.mid(at, 64);
    return QStringLiteral("-----BEGIN %1-----\n").arg(label) + lines.join(lineSeparator)
        + QStringLiteral("\n-----END %1-----").arg(label);
}

} // namespace

StoredSecurityContext createStoredSecurityContext(const QString &commonName)
{
    const auto key = generateRsaKey();
    const auto cert = selfSignedCertificate(key.get(), commonName);
    const QString certificate
        = QString::fromLatin1(derOf(i2d_X509, cert.get(), "Cannot encode certificate").toBase64());
    return StoredSecurityContext {
        QString::fromLatin1(derOf(i2d_PrivateKey, key.get(), "Cannot encode private key").toBase64()),
        certificate,
        certificateFingerprint(certificate),
    };
}

QString pemBody(const QString &pem)
{
    QString text = pem;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString body;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QStringLiteral("-----")))
            continue;
        body += line;
    }
    return body;
}

QString fingerprintOfDer(const QByteArray &der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex());
}

QString certificateFingerprint(const QString &certificatePem)
{
    return fingerprintOfDer(QByteArray::fromBase64(pemBody(certificatePem).toLatin1()));
}

QString toCertificatePem(const QString &body)
{
    return armoured(body, QStringLiteral("CERTIFICATE"), QStringLiteral("\r\n"));
}

QString toPrivateKeyPem(const QString &body)
{
    return armoured(body, QStringLiteral("RSA PRIVATE KEY"), QStringLiteral("\n"));
}
