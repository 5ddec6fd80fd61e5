#include <QtTest>

#include <nlohmann/json.hpp>

#include "core/records/ApiRoute.h"
#include "core/records/CaptureDto.h"
#include "core/records/Device.h"
#include "core/records/FileDto.h"
#include "core/records/FileType.h"
#include "core/records/JsonText.h"
#include "core/records/MimeType.h"
#include "core/records/NotifyDto.h"
#include "core/records/PairDto.h"
#include "core/records/PrepareUploadRequestDto.h"
#include "core/records/PrepareUploadResponseDto.h"
#include "core/records/RegisterDto.h"

namespace {

Json parse(const char *text)
{
    return Json::parse(text);
}

template <typename Read> QString failingField(Read read)
{
    try {
        read();
    } catch (const JsonDecodeError &error) {
        return error.field();
    }
    return QStringLiteral("<no error>");
}

const char *kFile = R"({"id":"f1","fileName":"shot.png","size":12,"fileType":"image/png"})";

} // namespace

class TestRecordsProtocol : public QObject
{
    Q_OBJECT
private slots:
    void registerDtoWithOnlyRequiredKeys()
    {
        const RegisterDto dto
            = RegisterDto::fromJson(parse(R"({"alias":"Laptop","fingerprint":"ab12","version":"K10"})"));
        QVERIFY(!dto.port && !dto.deviceType && !dto.deviceModel && !dto.monitorCount);
        const Device device = dto.toDevice(QStringLiteral("192.168.0.7"), 49283);
        QCOMPARE(device,
            (Device { .ip = QStringLiteral("192.168.0.7"),
                .port = 49283,
                .fingerprint = QStringLiteral("ab12"),
                .alias = QStringLiteral("Laptop"),
                .deviceModel = std::nullopt,
                .deviceType = DeviceType::unknown,
                .monitorCount = std::nullopt }));
        QCOMPARE(toJsonText(dto),
            QStringLiteral(R"({"alias":"Laptop","deviceModel":null,"deviceType":null,)"
                           R"("fingerprint":"ab12","port":null,"version":"K10","monitorCount":null})"));
    }

    void registerDtoToDevicePrefersItsOwnPortAndType()
    {
        const RegisterDto dto = RegisterDto::fromJson(parse(
            R"({"alias":"PC","deviceModel":"Tower","deviceType":"toaster","fingerprint":"cd","port":"50000",)"
            R"("version":"K10","monitorCount":2})"));
        QCOMPARE(dto.deviceType, std::optional<DeviceType>(DeviceType::unknown));
        const Device device = dto.toDevice(QStringLiteral("10.0.0.3"), 49283);
        QCOMPARE(device.port, qint64(50000));
        QCOMPARE(device.deviceModel, QStringLiteral("Tower"));
        QCOMPARE(device.monitorCount, qint64(2));
        QCOMPARE(fromJsonText<RegisterDto>(toJsonText(dto)), dto);
    }

    void registerDtoRequiresItsKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("alias") << "alias";
        QTest::newRow("fingerprint") << "fingerprint";
        QTest::newRow("version") << "version";
    }
    void registerDtoRequiresItsKeys()
    {
        QFETCH(QString, key);
        Json json = parse(R"({"alias":"Laptop","fingerprint":"ab12","version":"K10"})");
        json.erase(key.toStdString());
        QCOMPARE(failingField([&] { RegisterDto::fromJson(json); }), key);
    }

    void pairDtoNestsTheDescription()
    {
        const PairDto dto { .info = RegisterDto { .alias = QStringLiteral("A"),
                                .deviceType = DeviceType::windows,
                                .fingerprint = QStringLiteral("f"),
                                .port = 49283,
                                .version = QStringLiteral("K10") },
            .pairId = QStringLiteral("tok") };
        const QString text = toJsonText(dto);
        QVERIFY(text.startsWith(QStringLiteral(R"({"info":{"alias":"A",)")));
        QVERIFY(text.endsWith(QStringLiteral(R"(},"pairId":"tok"})")));
        QCOMPARE(fromJsonText<PairDto>(text), dto);
        QCOMPARE(failingField([] { PairDto::fromJson(parse(R"({"info":"A","pairId":"tok"})")); }),
            QStringLiteral("info"));
        QCOMPARE(failingField([] { PairDto::fromJson(parse(R"({"info":[],"pairId":"tok"})")); }),
            QStringLiteral("info"));
    }

    void captureDtoOptionalFields()
    {
        const CaptureDto bare
            = CaptureDto::fromJson(parse(R"({"pairId":"p","captureId":"c","captureMode":0})"));
        QVERIFY(!bare.monitor && !bare.includeCursor);
        QCOMPARE(toJsonText(bare),
            QStringLiteral(R"({"pairId":"p","captureId":"c","captureMode":0,)"
                           R"("monitor":null,"includeCursor":null})"));
        const CaptureDto full = CaptureDto::fromJson(
            parse(R"({"pairId":"p","captureId":"c","captureMode":"1","monitor":2,"includeCursor":"true"})"));
        QCOMPARE(full.captureMode, qint64(1));
        QCOMPARE(full.monitor, qint64(2));
        QCOMPARE(full.includeCursor, std::optional<bool>(true));
        QCOMPARE(fromJsonText<CaptureDto>(toJsonText(full)), full);
        QCOMPARE(failingField([] { CaptureDto::fromJson(parse(R"({"pairId":"p","captureId":"c"})")); }),
            QStringLiteral("captureMode"));
    }

    void notifyDtoRoundTrips()
    {
        const NotifyDto dto = NotifyDto::fromJson(parse(R"({"pairId":"p","code":"-1","text":"cap1"})"));
        QCOMPARE(dto.code, qint64(-1));
        QCOMPARE(dto.text, QStringLiteral("cap1"));
        QCOMPARE(toJsonText(dto), QStringLiteral(R"({"pairId":"p","code":-1,"text":"cap1"})"));
    }

    void fileDtoWritesTheMimeTypeOfItsName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mime");
        QTest::newRow("upper-case png") << "photo.PNG"
                                        << "image/png";
        QTest::newRow("jpeg") << "a.b.jpeg"
                              << "image/jpeg";
        QTest::newRow("text") << "notes.txt"
                              << "text/plain";
        QTest::newRow("unknown extension") << "data.qqq"
                                           << "application/octet-stream";
        QTest::newRow("no extension") << "README"
                                      << "application/octet-stream";
        QTest::newRow("trailing point") << "photo."
                                        << "application/octet-stream";
    }
    void fileDtoWritesTheMimeTypeOfItsName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, mime);
        // The field says video; the written type follows the name.
        const FileDto dto {
            .id = QStringLiteral("f"), .fileName = fileName, .size = 1, .fileType = FileType::video
        };
        QCOMPARE(QString::fromStdString(dto.toJson()["fileType"].get<std::string>()), mime);
    }

    void fileDtoLeavesAbsentFieldsOut()
    {
        FileDto dto { .id = QStringLiteral("f1"),
            .fileName = QStringLiteral("shot.png"),
            .size = 12,
            .fileType = FileType::image };
        QCOMPARE(toJsonText(dto), QString::fromUtf8(kFile));
        dto.timestamp = 1714566896789;
        dto.alias = QStringLiteral("Office");
        QCOMPARE(toJsonText(dto),
            QStringLiteral(R"({"id":"f1","fileName":"shot.png","size":12,"fileType":"image/png",)"
                           R"("timestamp":1714566896789,"alias":"Office"})"));
        const FileDto read = fromJsonText<FileDto>(toJsonText(dto));
        QCOMPARE(read.timestamp, std::optional<qint64>(1714566896789));
        QCOMPARE(read.alias, QStringLiteral("Office"));
        QVERIFY(!read.hash && !read.preview && !read.fingerprint);
    }

    void fileDtoReadsItsFileType_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<FileType>("expected");
        QTest::newRow("image/jpeg") << "image/jpeg" << FileType::image;
        QTest::newRow("video/mp4") << "video/mp4" << FileType::video;
        QTest::newRow("audio/mpeg") << "audio/mpeg" << FileType::audio;
        QTest::newRow("application/pdf") << "application/pdf" << FileType::pdf;
        QTest::newRow("text/plain") << "text/plain" << FileType::text;
        QTest::newRow("apk") << "application/vnd.android.package-archive" << FileType::apk;
        QTest::newRow("application/zip") << "application/zip" << FileType::other;
        QTest::newRow("upper-case mime") << "IMAGE/PNG" << FileType::other;
        QTest::newRow("value name") << "image" << FileType::image;
        QTest::newRow("value name pdf") << "pdf" << FileType::pdf;
        QTest::newRow("upper-case value name") << "IMAGE" << FileType::other;
        QTest::newRow("unknown name") << "picture" << FileType::other;
    }
    void fileDtoReadsItsFileType()
    {
        QFETCH(QString, value);
        QFETCH(FileType, expected);
        Json json = parse(kFile);
        json["fileType"] = value.toStdString();
        QCOMPARE(FileDto::fromJson(json).fileType, expected);
    }

    void fileDtoReadingIsStrict_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // empty: the key is removed
        QTest::addColumn<bool>("accepted");
        QTest::newRow("size as string") << "size"
                                        << R"("12")" << false;
        QTest::newRow("size as float") << "size"
                                       << "12.5" << false;
        QTest::newRow("size missing") << "size"
                                      << "" << false;
        QTest::newRow("id as number") << "id"
                                      << "5" << false;
        QTest::newRow("id missing") << "id"
                                    << "" << false;
        QTest::newRow("fileName null") << "fileName"
                                       << "null" << false;
        QTest::newRow("fileType as number") << "fileType"
                                            << "1" << false;
        QTest::newRow("fileType missing") << "fileType"
                                          << "" << false;
        QTest::newRow("hash null") << "hash"
                                   << "null" << true;
        QTest::newRow("hash as number") << "hash"
                                        << "5" << false;
        QTest::newRow("preview as flag") << "preview"
                                         << "true" << false;
        QTest::newRow("timestamp as string") << "timestamp"
                                             << R"("1714566896789")" << false;
        QTest::newRow("timestamp as float") << "timestamp"
                                            << "1.5" << false;
        QTest::newRow("timestamp null") << "timestamp"
                                        << "null" << true;
        QTest::newRow("alias as object") << "alias"
                                         << "{}" << false;
        QTest::newRow("unknown key") << "color"
                                     << "[1]" << true;
    }
    void fileDtoReadingIsStrict()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        Json json = parse(kFile);
        if (value.isEmpty())
            json.erase(key.toStdString());
        else
            json[key.toStdString()] = Json::parse(value.toStdString());
        QCOMPARE(
            failingField([&] { FileDto::fromJson(json); }), accepted ? QStringLiteral("<no error>") : key);
    }

    void fileDtoEqualityIgnoresProvenance()
    {
        const FileDto a { .id = QStringLiteral("f"),
            .fileName = QStringLiteral("a.png"),
            .size = 1,
            .fileType = FileType::image,
            .timestamp = 1,
            .fingerprint = QStringLiteral("x") };
        FileDto b = a;
        b.timestamp = 2;
        b.fingerprint.reset();
        b.alias = QStringLiteral("y");
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.hash = QStringLiteral("h");
        QVERIFY(a != b);
        b = a;
        b.preview = QStringLiteral("text");
        QVERIFY(a != b);
    }

    void everyKnownExtensionHasAMimeTypeOfItsKind_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char *extension : { "bmp", "jpg", "jpeg", "heic", "png", "gif", "webp", "tif", "tiff",
                 "mp4", "mov", "mp3", "wav", "m4a", "ogg", "wma", "aac", "flac", "pdf", "txt", "apk" })
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }
    void everyKnownExtensionHasAMimeTypeOfItsKind()
    {
        // A receiver reads the kind back from the MIME type; it must match the sender's kind.
        QFETCH(QString, extension);
        const QString name = QStringLiteral("file.") + extension;
        QCOMPARE(fileTypeFromMimeOrName(mimeTypeOf(name)), fileTypeFromExtension(name));
    }

    void prepareUploadRequestReadsEveryFileStrictly()
    {
        const Json good = parse(R"({"pairId":"p","files":{"f1":{"id":"f1","fileName":"a.png","size":3,)"
                                R"("fileType":"image/png"},"f2":{"id":"f2","fileName":"b.txt","size":4,)"
                                R"("fileType":"text/plain","preview":"abcd"}}})");
        const PrepareUploadRequestDto dto = PrepareUploadRequestDto::fromJson(good);
        QCOMPARE(dto.files.size(), size_t(2));
        QCOMPARE(dto.files.at(QStringLiteral("f2")).preview, QStringLiteral("abcd"));
        QCOMPARE(fromJsonText<PrepareUploadRequestDto>(toJsonText(dto)), dto);

        Json bad = good;
        bad["files"]["f2"]["size"] = "4";
        QCOMPARE(
            failingField([&] { PrepareUploadRequestDto::fromJson(bad); }), QStringLiteral("files.f2.size"));
        QCOMPARE(
            failingField([] { PrepareUploadRequestDto::fromJson(parse(R"({"pairId":"p","files":[]})")); }),
            QStringLiteral("files"));
        QCOMPARE(failingField([] { PrepareUploadRequestDto::fromJson(parse(R"({"pairId":"p"})")); }),
            QStringLiteral("files"));
    }

    void prepareUploadResponseRoundTrips()
    {
        const PrepareUploadResponseDto dto
            = PrepareUploadResponseDto::fromJson(parse(R"({"sessionId":"s","files":{"f2":"t2","f1":7}})"));
        QCOMPARE(dto.files.at(QStringLiteral("f1")), QStringLiteral("7"));
        QCOMPARE(toJsonText(dto), QStringLiteral(R"({"sessionId":"s","files":{"f1":"7","f2":"t2"}})"));
        QCOMPARE(PrepareUploadResponseDto::fromJson(parse(R"({"sessionId":"s","files":{}})")).files.size(),
            size_t(0));
    }

    void routesHaveTheirPaths_data()
    {
        QTest::addColumn<ApiRoute>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::newRow("info") << ApiRoute::info << "/zunaro/remote/info"
                              << "GET";
        QTest::newRow("hello") << ApiRoute::hello << "/zunaro/remote/hello"
                               << "POST";
        QTest::newRow("pair") << ApiRoute::pair << "/zunaro/remote/pair"
                              << "POST";
        QTest::newRow("notify") << ApiRoute::notify << "/zunaro/remote/notify"
                                << "POST";
        QTest::newRow("capture") << ApiRoute::capture << "/zunaro/remote/capture"
                                 << "POST";
        QTest::newRow("preUpload") << ApiRoute::preUpload << "/zunaro/remote/pre-upload"
                                   << "POST";
        QTest::newRow("upload") << ApiRoute::upload << "/zunaro/remote/upload"
                                << "POST";
        QTest::newRow("cancel") << ApiRoute::cancel << "/zunaro/remote/cancel"
                                << "POST";
        QTest::newRow("show") << ApiRoute::show << "/zunaro/remote/show"
                              << "POST";
    }
    void routesHaveTheirPaths()
    {
        QFETCH(ApiRoute, route);
        QFETCH(QString, path);
        QFETCH(QString, method);
        QCOMPARE(apiRoutePath(route), path);
        QCOMPARE(apiRouteMethod(route), method);
        QCOMPARE(toText(route), QStringLiteral("ApiRoute.") + QString::fromLatin1(QTest::currentDataTag()));
    }

    void routesAreListedInRegistrationOrder()
    {
        QStringList names;
        for (const ApiRoute route : kAllApiRoutes)
            names << apiRouteName(route);
        QCOMPARE(names.join(QLatin1Char(',')),
            QStringLiteral("info,hello,pair,notify,capture,preUpload,upload,cancel,show"));
    }

    void routeUrlForAnAddress()
    {
        QCOMPARE(routeUrl(ApiRoute::show, QStringLiteral("127.0.0.1"), 49283),
            QStringLiteral("https://127.0.0.1:49283/zunaro/remote/show"));
    }

    void deviceRouteUrlKeepsTheQueryOrder()
    {
        const Device device { .ip = QStringLiteral("192.168.1.5"), .port = 50123 };
        QCOMPARE(deviceRouteUrl(ApiRoute::pair, device),
            QStringLiteral("https://192.168.1.5:50123/zunaro/remote/pair"));
        const RouteQuery query = { { QStringLiteral("sessionId"), QStringLiteral("s1") },
            { QStringLiteral("fileId"), QStringLiteral("f1") },
            { QStringLiteral("token"), QStringLiteral("t1") } };
        QCOMPARE(deviceRouteUrl(ApiRoute::upload, device, query),
            QStringLiteral("https://192.168.1.5:50123/zunaro/remote/upload?sessionId=s1&fileId=f1&token=t1"));
    }

    void deviceRouteUrlEncodesValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "abc123"
                               << "abc123";
        QTest::newRow("ampersand and equals") << "x&token=evil"
                                              << "x%26token%3Devil";
        QTest::newRow("blank and plus") << "a b+c"
                                        << "a%20b%2Bc";
        QTest::newRow("fragment") << "a#b"
                                  << "a%23b";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        QTest::newRow("slash and question mark") << "../x?y"
                                                 << "..%2Fx%3Fy";
        QTest::newRow("non-ascii") << "Büro"
                                   << "B%C3%BCro";
    }
    void deviceRouteUrlEncodesValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        const Device device { .ip = QStringLiteral("10.0.0.1"), .port = 49283 };
        const QString url = deviceRouteUrl(ApiRoute::upload, device,
            { { QStringLiteral("fileId"), value }, { QStringLiteral("token"), QStringLiteral("t") } });
        QCOMPARE(url,
            QStringLiteral("https://10.0.0.1:49283/zunaro/remote/upload?fileId=") + encoded
                + QStringLiteral("&token=t"));
        // What the receiving side decodes is exactly what was put in, and nothing more.
        const QUrlQuery parsed(QUrl(url, QUrl::StrictMode));
        QCOMPARE(parsed.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(parsed.queryItemValue(QStringLiteral("fileId"), QUrl::FullyDecoded), value);
        QCOMPARE(parsed.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(TestRecordsProtocol)
#include "tst_records_protocol.moc"
