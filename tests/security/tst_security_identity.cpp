#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslKey>
#include <QtTest>

#include "protocol/security/DeviceIdentity.h"

class TestSecurityIdentity : public QObject
{
    Q_OBJECT

    StoredSecurityContext m_context;

private slots:
    void initTestCase() { m_context = createStoredSecurityContext(); }

    void certificateIsTheDescribedSelfSignedOne()
    {
        const QSslCertificate cert(QByteArray::fromBase64(m_context.certificate.toLatin1()), QSsl::Der);
        QVERIFY(!cert.isNull());
        QCOMPARE(cert.version(), QByteArray("3"));
        QCOMPARE(cert.serialNumber(), QByteArray("01"));
        QCOMPARE(cert.subjectInfo(QSslCertificate::CommonName), QStringList { QStringLiteral("Orvanta") });
        QCOMPARE(cert.issuerDisplayName(), cert.subjectDisplayName());
        QCOMPARE(cert.subjectInfoAttributes().size(), 6);
        const qint64 days = cert.effectiveDate().daysTo(cert.expiryDate());
        QCOMPARE(days, 15330);
        QVERIFY(cert.extensions().isEmpty());
        QCOMPARE(cert.publicKey().length(), 2048);
    }

    void privateKeyIsPkcs1Rsa2048()
    {
        const QByteArray pem = toPrivateKeyPem(m_context.privateKey).toLatin1();
        QVERIFY(pem.startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
        const QSslKey key(pem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
        QVERIFY(!key.isNull());
        const QSslCertificate cert(toCertificatePem(m_context.certificate).toLatin1(), QSsl::Pem);
        QVERIFY(!cert.isNull());
        QCOMPARE(key.algorithm(), cert.publicKey().algorithm());
        QCOMPARE(key.length(), 2048);
    }

    void fingerprintIsLowerHexSha1OfDer()
    {
        QCOMPARE(m_context.certificateHash.size(), 40);
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(m_context.certificateHash).hasMatch());
        const QSslCertificate cert(QByteArray::fromBase64(m_context.certificate.toLatin1()), QSsl::Der);
        QCOMPARE(
            m_context.certificateHash, QString::fromLatin1(cert.digest(QCryptographicHash::Sha1).toHex()));
    }

    void fingerprintIgnoresLineEnds()
    {
        const QString crlf = toCertificatePem(m_context.certificate);
        QString lf = crlf;
        lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(certificateFingerprint(crlf), m_context.certificateHash);
        QCOMPARE(certificateFingerprint(lf), m_context.certificateHash);
        QCOMPARE(certificateFingerprint(m_context.certificate), m_context.certificateHash);
    }

    void pemLines_data()
    {
        QTest::addColumn<int>("bodyLength");
        QTest::addColumn<QList<int>>("lineLengths");
        QTest::newRow("128") << 128 << QList<int> { 64, 64 };
        QTest::newRow("129") << 129 << QList<int> { 64, 64, 1 };
        QTest::newRow("10") << 10 << QList<int> { 10 };
    }

    void pemLines()
    {
        QFETCH(int, bodyLength);
        QFETCH(QList<int>, lineLengths);
        const QString body(bodyLength, QLatin1Char('A'));
        const QString pem = toCertificatePem(body);
        QVERIFY(pem.startsWith(QStringLiteral("-----BEGIN CERTIFICATE-----\n")));
        QVERIFY(pem.endsWith(QStringLiteral("\n-----END CERTIFICATE-----")));
        const QString inner = pem.section(QLatin1Char('\n'), 1, -2);
        const QStringList lines = inner.split(QStringLiteral("\r\n"));
        QList<int> lengths;
        for (const QString &line : lines)
            lengths << int(line.size());
        QCOMPARE(lengths, lineLengths);
        QCOMPARE(pemBody(pem), body);
        QCOMPARE(pemBody(toPrivateKeyPem(body)), body);
        QVERIFY(!toPrivateKeyPem(body).contains(QLatin1Char('\r')));
    }

    void eachCallMakesANewIdentity()
    {
        QVERIFY(createStoredSecurityContext().certificateHash != m_context.certificateHash);
    }
};

QTEST_GUILESS_MAIN(TestSecurityIdentity)
#include "tst_security_identity.moc"
