#include <QtTest>

#include <nlohmann/json.hpp>

#include "core/records/CrossFile.h"
#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"
#include "core/records/FileType.h"
#include "core/records/GalleryItem.h"
#include "core/records/JsonText.h"
#include "core/records/LogEntry.h"
#include "core/records/PairDto.h"

namespace {

Json parse(const char *text)
{
    return Json::parse(text);
}

const char *kDevice = R"({"ip":"192.168.1.20","port":49283,"fingerprint":"ab12","alias":"Office PC",)"
                      R"("deviceModel":"ThinkPad","deviceType":"windows","monitorCount":2})";

const char *kFavorite = R"({"id":"tok1","fingerprint":"ab12","ip":"192.168.1.20","port":49283,)"
                        R"("alias":"Office PC","deviceType":"linux"})";

// Runs `read` and returns the error's field, or "<no error>".
template <typename Read> QString failingField(Read read)
{
    try {
        read();
    } catch (const JsonDecodeError &error) {
        return error.field();
    }
    return QStringLiteral("<no error>");
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

class TestRecordsJson : public QObject
{
    Q_OBJECT
private slots:
    void deviceIsWrittenWithKeysInFieldOrder()
    {
        const Device device = Device::fromJson(parse(kDevice));
        QCOMPARE(toJsonText(device), QString::fromUtf8(kDevice));
    }

    void deviceWithoutOptionalKeysWritesNulls()
    {
        const Device device = Device::fromJson(
            parse(R"({"ip":"10.0.0.2","port":1,"fingerprint":"f","alias":"a","deviceType":"mac"})"));
        QVERIFY(!device.deviceModel);
        QVERIFY(!device.monitorCount);
        QCOMPARE(toJsonText(device),
            QStringLiteral(R"({"ip":"10.0.0.2","port":1,"fingerprint":"f","alias":"a",)"
                           R"("deviceModel":null,"deviceType":"mac","monitorCount":null})"));
    }

    void deviceRoundTripsThroughText()
    {
        const Device device { .ip = QStringLiteral("10.0.0.9"),
            .port = 5000,
            .fingerprint = QStringLiteral("ff"),
            .alias = QStringLiteral("Zoë's \"PC\""),
            .deviceModel = std::nullopt,
            .deviceType = DeviceType::thisDevice,
            .monitorCount = 3 };
        QCOMPARE(fromJsonText<Device>(toJsonText(device)), device);
        QCOMPARE(fromJsonBytes<Device>(toJsonBytes(device)), device);
    }

    void deviceTypeFallsBackToUnknown_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<DeviceType>("expected");
        QTest::newRow("known") << R"("linux")" << DeviceType::linux;
        QTest::newRow("camel case") << R"("thisDevice")" << DeviceType::thisDevice;
        QTest::newRow("unknown name") << R"("toaster")" << DeviceType::unknown;
        QTest::newRow("other case") << R"("Windows")" << DeviceType::unknown;
        QTest::newRow("number") << "3" << DeviceType::unknown;
        QTest::newRow("flag") << "true" << DeviceType::unknown;
        QTest::newRow("object") << "{}" << DeviceType::unknown;
    }
    void deviceTypeFallsBackToUnknown()
    {
        QFETCH(QString, value);
        QFETCH(DeviceType, expected);
        Json json = parse(kDevice);
        json["deviceType"] = Json::parse(value.toStdString());
        QCOMPARE(Device::fromJson(json).deviceType, expected);
    }

    void missingRequiredKeyNamesTheField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("asNull");
        for (const char *key : { "ip", "port", "fingerprint", "alias", "deviceType" }) {
            QTest::addRow("%s missing", key) << QString::fromLatin1(key) << false;
            QTest::addRow("%s null", key) << QString::fromLatin1(key) << true;
        }
    }
    void missingRequiredKeyNamesTheField()
    {
        QFETCH(QString, key);
        QFETCH(bool, asNull);
        Json json = parse(kDevice);
        if (asNull)
            json[key.toStdString()] = nullptr;
        else
            json.erase(key.toStdString());
        try {
            Device::fromJson(json);
            QFAIL("decoding should fail");
        } catch (const JsonDecodeError &error) {
            QCOMPARE(error.recordType(), QStringLiteral("Device"));
            QCOMPARE(error.field(), key);
            QVERIFY(QString::fromUtf8(error.what()).contains(key));
        }
    }

    void integersAreReadLeniently_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "49283" << qint64(49283);
        QTest::newRow("negative") << "-7" << qint64(-7);
        QTest::newRow("float rounds down") << "5.4" << qint64(5);
        QTest::newRow("half rounds away from zero") << "2.5" << qint64(3);
        QTest::newRow("negative half") << "-2.5" << qint64(-3);
        QTest::newRow("numeric string") << R"("49283")" << qint64(49283);
        QTest::newRow("string with blanks") << R"(" 12 ")" << qint64(12);
        QTest::newRow("decimal string rounds") << R"("7.6")" << qint64(8);
        QTest::newRow("exponent string") << R"("1e3")" << qint64(1000);
        QTest::newRow("large") << "9007199254740993" << qint64(9007199254740993LL);
    }
    void integersAreReadLeniently()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        Json json = parse(kDevice);
        json["port"] = Json::parse(value.toStdString());
        QCOMPARE(Device::fromJson(json).port, expected);
    }

    void integersThatAreNoNumberFail_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("word") << R"("http")";
        QTest::newRow("empty string") << R"("")";
        QTest::newRow("number then word") << R"("12ab")";
        QTest::newRow("flag") << "true";
        QTest::newRow("array") << "[1]";
        QTest::newRow("object") << R"({"a":1})";
        QTest::newRow("too large float") << "1e30";
        QTest::newRow("too large unsigned") << "18446744073709551615";
        QTest::newRow("infinite string") << R"("inf")";
        QTest::newRow("group separator") << R"("49,283")";
    }
    void integersThatAreNoNumberFail()
    {
        QFETCH(QString, value);
        Json json = parse(kDevice);
        json["port"] = Json::parse(value.toStdString());
        QCOMPARE(failingField([&] { Device::fromJson(json); }), QStringLiteral("port"));
    }

    void textsTakeAnyValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << R"("Office")" << QStringLiteral("Office");
        QTest::newRow("integer") << "5" << QStringLiteral("5");
        QTest::newRow("negative") << "-12" << QStringLiteral("-12");
        QTest::newRow("float") << "5.5" << QStringLiteral("5.5");
        QTest::newRow("flag") << "false" << QStringLiteral("false");
        QTest::newRow("unicode") << R"("B\u00fcro")" << QStringLiteral("Büro");
    }
    void textsTakeAnyValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Json json = parse(kDevice);
        json["alias"] = Json::parse(value.toStdString());
        QCOMPARE(Device::fromJson(json).alias, expected);
    }

    void flagsAreReadLeniently_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-3" << true;
        QTest::newRow("fraction") << "0.5" << true;
        QTest::newRow("text true") << R"("true")" << true;
        QTest::newRow("text TRUE") << R"("TRUE")" << false;
        QTest::newRow("text 1") << R"("1")" << false;
        QTest::newRow("text yes") << R"("yes")" << false;
        QTest::newRow("object") << "{}" << false;
        QTest::newRow("array") << "[true]" << false;
    }
    void flagsAreReadLeniently()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        Json json = parse(kFavorite);
        json["hideDevice"] = Json::parse(value.toStdString());
        QCOMPARE(FavoriteDevice::fromJson(json).hideDevice, expected);
    }

    void typeKeyMustNameTheRecord_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own name") << R"("Device")" << true;
        QTest::newRow("other record") << R"("FavoriteDevice")" << false;
        QTest::newRow("other case") << R"("device")" << false;
        QTest::newRow("number") << "1" << false;
        QTest::newRow("null") << "null" << false;
    }
    void typeKeyMustNameTheRecord()
    {
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        Json json = parse(kDevice);
        json["__type"] = Json::parse(type.toStdString());
        QCOMPARE(failingField([&] { Device::fromJson(json); }),
            accepted ? QStringLiteral("<no error>") : QStringLiteral("__type"));
    }

    void unknownKeysAreIgnored()
    {
        Json json = parse(kDevice);
        json["extra"] = Json::array({ 1, 2 });
        json["nested"] = { { "deep", true } };
        QCOMPARE(Device::fromJson(json), Device::fromJson(parse(kDevice)));
    }

    void nestedFailureNamesThePath()
    {
        const Json json = parse(R"({"info":{"alias":"a","version":"K10"},"pairId":"p"})");
        try {
            PairDto::fromJson(json);
            QFAIL("decoding should fail");
        } catch (const JsonDecodeError &error) {
            QCOMPARE(error.recordType(), QStringLiteral("PairDto"));
            QCOMPARE(error.field(), QStringLiteral("info.fingerprint"));
            QVERIFY(error.reason().startsWith(QStringLiteral("RegisterDto")));
        }
    }

    void textThatIsNoJsonObjectFails_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(R"({"ip":"1.2.3.4")");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("string") << QByteArray(R"("Device")");
        QTest::newRow("invalid utf-8 in a string")
            << QByteArray("{\"ip\":\"1.2.3.4\",\"port\":1,\"fingerprint\":\"f\","
                          "\"alias\":\"\xff\xfe\",\"deviceType\":\"mac\"}");
        QTest::newRow("overlong utf-8") << QByteArray("{\"ip\":\"\xc0\xaf\"}");
        QTest::newRow("surrogate code point bytes") << QByteArray("{\"ip\":\"\xed\xa0\x80\"}");
    }
    void textThatIsNoJsonObjectFails()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JsonDecodeError, fromJsonBytes<Device>(text));
    }

    void favoriteDeviceDefaults()
    {
        const FavoriteDevice favorite = FavoriteDevice::fromJson(parse(kFavorite));
        QCOMPARE(favorite.allowCapture, true);
        QCOMPARE(favorite.hideDevice, false);
        QVERIFY(!favorite.pairId);
        QVERIFY(!favorite.monitor);
        QVERIFY(!favorite.editedAlias);
        QCOMPARE(favorite.deviceType, DeviceType::linux);

        Json json = parse(kFavorite);
        json["allowCapture"] = nullptr;
        json["pairId"] = nullptr;
        json["hideDevice"] = nullptr;
        const FavoriteDevice withNulls = FavoriteDevice::fromJson(json);
        QCOMPARE(withNulls.allowCapture, true);
        QCOMPARE(withNulls.hideDevice, false);
        QVERIFY(!withNulls.pairId);
    }

    void favoriteDeviceIsWrittenInFieldOrder()
    {
        FavoriteDevice favorite = FavoriteDevice::fromJson(parse(kFavorite));
        favorite.pairId = QStringLiteral("tok2");
        favorite.monitor = 1;
        QCOMPARE(toJsonText(favorite),
            QStringLiteral(R"({"id":"tok1","fingerprint":"ab12","ip":"192.168.1.20","port":49283,)"
                           R"("alias":"Office PC","deviceType":"linux","deviceModel":null,"pairId":"tok2",)"
                           R"("allowCapture":true,"hideDevice":false,"monitor":1,"editedAlias":null})"));
        QCOMPARE(fromJsonText<FavoriteDevice>(toJsonText(favorite)), favorite);
    }

    void favoriteDeviceToDeviceUsesThePeersOwnName()
    {
        FavoriteDevice favorite = FavoriteDevice::fromJson(parse(kFavorite));
        favorite.editedAlias = QStringLiteral("My renamed PC");
        favorite.deviceModel = QStringLiteral("Mini");
        favorite.monitor = 2;
        const Device device = favorite.toDevice(QStringLiteral("10.1.1.1"));
        QCOMPARE(device,
            (Device { .ip = QStringLiteral("10.1.1.1"),
                .port = 49283,
                .fingerprint = QStringLiteral("ab12"),
                .alias = QStringLiteral("Office PC"),
                .deviceModel = QStringLiteral("Mini"),
                .deviceType = DeviceType::linux,
                .monitorCount = std::nullopt }));
    }

    void galleryItemDefaults()
    {
        const GalleryItem item = GalleryItem::fromJson(
            parse(R"({"id":"i1","fileName":"a.png","timestamp":"2024-05-01T12:34:56.789Z"})"));
        QCOMPARE(item.version, qint64(0));
        QVERIFY(!item.whenDeleted);
        QVERIFY(!item.fingerprint);
        QVERIFY(!item.alias);
        QCOMPARE(item.timestamp, utc(2024, 5, 1, 12, 34, 56, 789));
    }

    void galleryItemRequiresItsTime()
    {
        QCOMPARE(failingField([] { GalleryItem::fromJson(parse(R"({"id":"i1","fileName":"a.png"})")); }),
            QStringLiteral("timestamp"));
    }

    void timesAreWrittenAsUtcWithMilliseconds_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utc") << utc(2024, 5, 1, 12, 34, 56, 789)
                             << QStringLiteral("2024-05-01T12:34:56.789Z");
        QTest::newRow("whole second")
            << utc(2024, 5, 1, 12, 34, 56, 0) << QStringLiteral("2024-05-01T12:34:56.000Z");
        // The test zone is UTC+05:45.
        QTest::newRow("local") << QDateTime(QDate(2024, 5, 1), QTime(0, 10, 0, 5), Qt::LocalTime)
                               << QStringLiteral("2024-04-30T18:25:00.005Z");
        QTest::newRow("offset") << QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::OffsetFromUTC, -3600)
                                << QStringLiteral("2024-05-01T13:00:00.000Z");
    }
    void timesAreWrittenAsUtcWithMilliseconds()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        const GalleryItem item = GalleryItem::create(QStringLiteral("a.png"), time);
        const Json json = item.toJson();
        QCOMPARE(QString::fromStdString(json["timestamp"].get<std::string>()), expected);
        // Reading the text back gives the same instant.
        QCOMPARE(GalleryItem::fromJson(json).timestamp, time);
        QCOMPARE(GalleryItem::fromJson(json), item);
    }

    void timesAreReadFromTextOrMilliseconds_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("utc text") << R"("2024-05-01T12:34:56.789Z")" << utc(2024, 5, 1, 12, 34, 56, 789);
        QTest::newRow("no fraction") << R"("2024-05-01T12:34:56Z")" << utc(2024, 5, 1, 12, 34, 56, 0);
        QTest::newRow("microseconds")
            << R"("2024-05-01T12:34:56.789000Z")" << utc(2024, 5, 1, 12, 34, 56, 789);
        QTest::newRow("offset") << R"("2024-05-01T14:34:56.789+02:00")" << utc(2024, 5, 1, 12, 34, 56, 789);
        QTest::newRow("no offset is local")
            << R"("2024-05-01T18:19:56.789")" << utc(2024, 5, 1, 12, 34, 56, 789);
        QTest::newRow("milliseconds") << "1714566896789" << utc(2024, 5, 1, 12, 34, 56, 789);
        QTest::newRow("milliseconds rounded") << "1714566896788.6" << utc(2024, 5, 1, 12, 34, 56, 789);
        QTest::newRow("epoch") << "0" << utc(1970, 1, 1, 0, 0, 0, 0);
        QTest::newRow("before epoch") << "-1000" << utc(1969, 12, 31, 23, 59, 59, 0);
    }
    void timesAreReadFromTextOrMilliseconds()
    {
        QFETCH(QString, value);
        QFETCH(QDateTime, expected);
        Json json = parse(R"({"id":"i1","fileName":"a.png"})");
        json["timestamp"] = Json::parse(value.toStdString());
        const QDateTime read = GalleryItem::fromJson(json).timestamp;
        QCOMPARE(read, expected);
        QCOMPARE(read.timeSpec(), Qt::UTC);
    }

    void timesOfAnotherShapeFail_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("flag") << "true";
        QTest::newRow("object") << "{}";
        QTest::newRow("array") << "[2024,5,1]";
        QTest::newRow("not iso") << R"("yesterday")";
        QTest::newRow("us date") << R"("05/01/2024")";
        QTest::newRow("empty") << R"("")";
    }
    void timesOfAnotherShapeFail()
    {
        QFETCH(QString, value);
        Json json = parse(R"({"id":"i1","fileName":"a.png","timestamp":"2024-05-01T12:34:56.789Z"})");
        json["whenDeleted"] = Json::parse(value.toStdString());
        QCOMPARE(failingField([&] { GalleryItem::fromJson(json); }), QStringLiteral("whenDeleted"));
    }

    void galleryItemCreateMakesAFreshItem()
    {
        const QDateTime time = utc(2024, 5, 1, 12, 0, 0, 0);
        const GalleryItem first = GalleryItem::create(
            QStringLiteral("Screenshot.png"), time, QStringLiteral("ab12"), QStringLiteral("Office"));
        const GalleryItem second = GalleryItem::create(QStringLiteral("Screenshot.png"), time);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first.id).hasMatch());
        QCOMPARE(first.id.at(12), QLatin1Char('4')); // random (version 4)
        QVERIFY(first.id != second.id);
        QCOMPARE(first.fileName, QStringLiteral("Screenshot.png"));
        QCOMPARE(first.timestamp, time);
        QCOMPARE(first.fingerprint, QStringLiteral("ab12"));
        QCOMPARE(first.alias, QStringLiteral("Office"));
        QVERIFY(!first.whenDeleted);
        QCOMPARE(first.version, qint64(0));
        QVERIFY(!second.fingerprint && !second.alias);
    }

    void galleryItemsDifferingInVersionAreNotEqual()
    {
        const GalleryItem item = GalleryItem::create(QStringLiteral("a.png"), utc(2024, 1, 1, 0, 0, 0, 0));
        const GalleryItem edited = item.copyWith({ .version = 1 });
        QVERIFY(item != edited);
        QSet<GalleryItem> set { item, edited, item };
        QCOMPARE(set.size(), 2);
    }

    void equalRecordsHashEqually()
    {
        // Same instant in two time specs: equal records must hash alike.
        GalleryItem a = GalleryItem::create(QStringLiteral("a.png"), utc(2024, 5, 1, 12, 0, 0, 0));
        GalleryItem b = a;
        b.timestamp = a.timestamp.toLocalTime();
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        const Device d1 = Device::fromJson(parse(kDevice));
        const Device d2 = fromJsonText<Device>(toJsonText(d1));
        QCOMPARE(qHash(d1, 7), qHash(d2, 7));
        QSet<Device> devices { d1, d2 };
        QCOMPARE(devices.size(), 1);
    }

    void crossFileRoundTrips()
    {
        const CrossFile file { .name = QStringLiteral("shot.png"),
            .fileType = FileType::image,
            .size = 3,
            .thumbnail = QByteArray("\x00\x7f\xff", 3),
            .path = std::nullopt,
            .bytes = QByteArray("abc"),
            .timestamp = utc(2024, 5, 1, 1, 2, 3, 4) };
        const Json json = file.toJson();
        QCOMPARE(json["thumbnail"].dump(), std::string("[0,127,255]"));
        QVERIFY(json.contains("fingerprint") && json["fingerprint"].is_null());
        QCOMPARE(CrossFile::fromJson(json), file);
        // Without the last three keys it still reads.
        QCOMPARE(CrossFile::fromJson(parse(R"({"name":"a.txt","fileType":"text","size":1})")).timestamp,
            std::optional<QDateTime>());
        // An unknown file type is other, a byte outside 0-255 fails.
        QCOMPARE(CrossFile::fromJson(parse(R"({"name":"a","fileType":"movie","size":1})")).fileType,
            FileType::other);
        QCOMPARE(failingField([] {
            CrossFile::fromJson(parse(R"({"name":"a","fileType":"text","size":1,"bytes":[256]})"));
        }),
            QStringLiteral("bytes"));
    }

    void logEntryRoundTrips()
    {
        const LogEntry entry { .timestamp = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, 12), Qt::LocalTime),
            .log = QStringLiteral("[TCP] Received /INFO from 10.0.0.2") };
        const LogEntry read = fromJsonText<LogEntry>(toJsonText(entry));
        QCOMPARE(read, entry);
        QCOMPARE(read.timestamp.timeSpec(), Qt::LocalTime);
        QCOMPARE(toJsonText(entry),
            QStringLiteral(
                R"({"timestamp":"2024-05-01T03:15:00.012Z","log":"[TCP] Received /INFO from 10.0.0.2"})"));
        QCOMPARE(failingField([] { fromJsonText<LogEntry>(QStringLiteral(R"({"timestamp":0})")); }),
            QStringLiteral("log"));
    }

    void fileTypeFromExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileType>("expected");
        QTest::newRow("upper-case jpg") << "Photo.JPG" << FileType::image;
        QTest::newRow("heic") << "IMG_1.heic" << FileType::image;
        QTest::newRow("tiff") << "scan.TIFF" << FileType::image;
        QTest::newRow("upper-case mov") << "clip.MOV" << FileType::video;
        QTest::newRow("mp4") << "a.mp4" << FileType::video;
        QTest::newRow("flac") << "song.flac" << FileType::audio;
        QTest::newRow("m4a") << "memo.m4a" << FileType::audio;
        QTest::newRow("pdf") << "doc.pdf" << FileType::pdf;
        QTest::newRow("txt") << "notes.txt" << FileType::text;
        QTest::newRow("apk") << "app.apk" << FileType::apk;
        QTest::newRow("only the last extension counts") << "archive.tar.gz" << FileType::other;
        QTest::newRow("image name, other extension") << "png.zip" << FileType::other;
        QTest::newRow("no point") << "README" << FileType::other;
        QTest::newRow("ends in a point") << "photo." << FileType::other;
        QTest::newRow("only an extension") << ".png" << FileType::image;
        QTest::newRow("empty") << "" << FileType::other;
        QTest::newRow("markdown") << "a.md" << FileType::other;
    }
    void fileTypeFromExtension()
    {
        QFETCH(QString, name);
        QFETCH(FileType, expected);
        QCOMPARE(::fileTypeFromExtension(name), expected);
    }

    void enumerationNames()
    {
        QCOMPARE(toText(DeviceType::thisDevice), QStringLiteral("DeviceType.thisDevice"));
        QCOMPARE(toText(FileType::apk), QStringLiteral("FileType.apk"));
        for (const DeviceType type : { DeviceType::android, DeviceType::ios, DeviceType::mac,
                 DeviceType::windows, DeviceType::linux, DeviceType::unknown, DeviceType::thisDevice })
            QCOMPARE(deviceTypeFromName(deviceTypeName(type)), std::optional<DeviceType>(type));
        QCOMPARE(deviceTypeFromName(QStringLiteral("Android")), std::optional<DeviceType>());
        QCOMPARE(fileTypeFromName(QStringLiteral("video")), std::optional<FileType>(FileType::video));
    }

    void onlyPhonesAndTabletsAreMobile()
    {
        QVERIFY(!isNotMobile(DeviceType::android));
        QVERIFY(!isNotMobile(DeviceType::ios));
        for (const DeviceType type : { DeviceType::mac, DeviceType::windows, DeviceType::linux,
                 DeviceType::unknown, DeviceType::thisDevice })
            QVERIFY(isNotMobile(type));
    }
};

QTEST_GUILESS_MAIN(TestRecordsJson)
#include "tst_records_json.moc"
