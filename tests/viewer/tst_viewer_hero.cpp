#include <QSignalSpy>
#include <QtTest>

#include "ViewerFixture.h"
#include "ui/widgets/HeroRegistry.h"

namespace {

// The viewer's opener with a device tile of this computer on its first page, in a Loader so that a
// test can take the tile away.
const QByteArray kTileWindow = viewerWindow(R"(Item {
            Loader {
                objectName: "tileLoader"
                x: 100
                y: 420
                width: 420
                sourceComponent: DeviceTile {
                    objectName: "thisDeviceTile"
                    device: ({fingerprint: "this_device", name: "This Device", deviceType: 4, ip: "Studio"})
                    paired: true
                }
            }
        })");

QRectF sceneRect(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

bool near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5
        && std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

} // namespace

// The current picture flies out of the device tile whose tag the viewer was opened with and back into
// it on close; without such a tile on screen the viewer fades as before.
class ViewerHeroTest : public QObject
{
    Q_OBJECT

private:
    ViewerFixture f;
    QPointer<QObject> viewer;

    HeroRegistry *heroes() { return QmlBridge::singleton<HeroRegistry>(f.h->engine(), "Heroes"); }
    QObject *tileHero() { return f.find("deviceTileHero"); }

    // The picture of the page shown, which the flight stands in for.
    QQuickItem *currentPicture()
    {
        const int index = viewer->property("currentIndex").toInt();
        for (QObject *page : f.h->findAll("viewerPage", f.find("viewerPages")))
            if (page->property("index").toInt() == index)
                return f.h->find<QQuickItem>("viewerPicture", page);
        return nullptr;
    }

    QObject *openWithoutWaiting(const QString &heroTag)
    {
        openImageViewer(&f.h->engine(), f.items, 0, heroTag);
        return f.find("imageViewer");
    }

private Q_SLOTS:
    void init()
    {
        f.start(kTileWindow);
        f.addPictures(2);
        QTRY_VERIFY(sceneRect(tileHero()).height() > 0);
    }
    void cleanup()
    {
        viewer = nullptr;
        f.stop();
    }

    void fliesOutOfTheTileAndBack()
    {
        const QRectF tile = sceneRect(tileHero());
        viewer = openWithoutWaiting(QStringLiteral("this_device"));
        QVERIFY(viewer);

        // It starts on the tile, with the page's own picture held back.
        QPointer<QObject> flight = f.find("heroFlight");
        QVERIFY(flight);
        QVERIFY(viewer->property("flying").toBool());
        QVERIFY(near(sceneRect(flight), tile));
        QVERIFY(currentPicture());
        QVERIFY(!currentPicture()->isVisible());
        QSignalSpy landed(flight.data(), SIGNAL(landed()));
        const QRectF target = flight->property("to").toRectF();

        // It lands where the page fits the picture, and the page takes over.
        QVERIFY(f.h->waitOpened(viewer));
        QTRY_VERIFY_WITH_TIMEOUT(!flight, 20000);
        QCOMPARE(landed.size(), 1);
        QVERIFY(!viewer->property("flying").toBool());
        QVERIFY(currentPicture()->isVisible());
        QQuickItem *frame = currentPicture()->parentItem();
        QCOMPARE(frame->objectName(), QStringLiteral("zoomFrame"));
        QVERIFY(near(target, sceneRect(frame)));

        // Closing flies it from there back into the tile (called directly: no frame passes before the
        // start is looked at).
        QVERIFY(QMetaObject::invokeMethod(viewer, "finish", Q_ARG(QVariant, QVariant())));
        flight = f.find("heroFlight");
        QVERIFY(flight);
        QVERIFY(near(sceneRect(flight), sceneRect(frame)));
        QVERIFY(near(flight->property("to").toRectF(), tile));
        QVERIFY(!currentPicture()->isVisible());
        QVERIFY(f.h->waitClosed(viewer));
        QTRY_VERIFY(!flight);
    }

    void fadesWithoutATileOnScreen_data()
    {
        QTest::addColumn<QString>("heroTag");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("another device's tag") << "fingerprint-b" << QString() << QVariant();
        QTest::newRow("no tag: each page its item's id") << QString() << QString() << QVariant();
        QTest::newRow("tile hidden") << "this_device"
                                     << "visible" << QVariant(false);
        QTest::newRow("tile transparent") << "this_device"
                                          << "opacity" << QVariant(0.0);
        QTest::newRow("tile without width") << "this_device"
                                            << "width" << QVariant(0.0);
        QTest::newRow("tile below the window") << "this_device"
                                               << "y" << QVariant(900.0);
        QTest::newRow("tile taken away") << "this_device"
                                         << "active" << QVariant(false);
    }

    void fadesWithoutATileOnScreen()
    {
        QFETCH(QString, heroTag);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        if (!property.isEmpty())
            QVERIFY(f.find("tileLoader")->setProperty(property.toUtf8(), value));
        QTRY_VERIFY(property != QLatin1String("active") || !tileHero());

        viewer = openWithoutWaiting(heroTag);
        QVERIFY(viewer);
        QVERIFY(!f.find("heroFlight"));
        QVERIFY(!viewer->property("flying").toBool());
        QVERIFY(f.h->waitOpened(viewer));
        QVERIFY(currentPicture() && currentPicture()->isVisible());

        QVERIFY(f.h->click(f.find("viewerClose")));
        QVERIFY(!f.find("heroFlight"));
        QVERIFY(f.h->waitClosed(viewer));
    }

    void listsATileOnlyWhileItIsShown()
    {
        HeroRegistry *registry = heroes();
        QVERIFY(registry);
        QVERIFY(registry->isListed(QStringLiteral("this_device")));

        auto *loader = f.find("tileLoader");
        loader->setProperty("visible", false);
        QVERIFY(!registry->isListed(QStringLiteral("this_device")));
        loader->setProperty("visible", true);
        QVERIFY(registry->isListed(QStringLiteral("this_device")));

        // A destroyed tile is forgotten, so a later viewer never reaches for it.
        QPointer<QObject> tile = tileHero();
        loader->setProperty("active", false);
        QTRY_VERIFY(!tile);
        QVERIFY(!registry->isListed(QStringLiteral("this_device")));
    }
};

QTEST_MAIN(ViewerHeroTest)
#include "tst_viewer_hero.moc"
