/*
 * Tests the pointer picture files and LoadPointerPicture. The first test checks the shipped files
 * by the type field of their directory header and by Qt's image reader. The next two check the
 * hotspots: a cursor file keeps its own, at the fingertip, and an icon points with its middle. The
 * last tests check that damaged, foreign, empty or missing files give an empty optional, not a
 * cursor.
 */
#include "app/PointerFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// FOLIOSET_RESOURCES_DIR must be a string literal from the build, since it is joined to "/" at
// compile time.
QString resource(const char* name) {
    return QStringLiteral(FOLIOSET_RESOURCES_DIR "/") + QString::fromLatin1(name);
}

// Returns the path even when the file could not be opened, so a failed write shows up later as a
// missing file.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

// Gives an empty array when the file cannot be read, and the size check then fails.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PointerFileTest : public QObject {
    Q_OBJECT

  private slots:
    // The files are real Windows cursor and icon files, as Qt's own reader sees them.
    void resourcesAreRealCursorAndIconFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("hand") << "HAND-M.CUR" << 2;
        QTest::newRow("drag mark") << "drag.ico" << 1;
    }

    void resourcesAreRealCursorAndIconFiles() {
        QFETCH(QString, name);
        QFETCH(int, type);
        const QString path = resource(name.toLatin1().constData());
        const QByteArray bytes = readFile(path);
        // An icon or cursor file starts with a 6-byte header and a 16-byte entry per image, so a
        // whole image needs more than 22 bytes.
        QVERIFY(bytes.size() > 22);
        // The resource type of the file's directory: 1 icon, 2 cursor.
        QCOMPARE(static_cast<int>(bytes[2]), type);
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(32, 32));
        // The bottom corners are transparent in both pictures.
        QCOMPARE(qAlpha(image.pixel(0, 31)), 0);
        QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
    }

    void handPointsWithItsFingertip() {
        const auto cursor = folioset::app::LoadPointerPicture(resource("HAND-M.CUR"));
        QVERIFY(cursor.has_value());
        QCOMPARE(cursor->hotSpot(), QPoint(10, 1));
        const QImage image = cursor->pixmap().toImage();
        // The hotspot falls on a black pixel with a transparent one above it, so the tip is the
        // topmost drawn pixel.
        QCOMPARE(image.pixelColor(10, 1), QColor(Qt::black));
        QCOMPARE(qAlpha(image.pixel(10, 0)), 0);
    }

    // An icon used as a pointer points with its middle.
    void iconPointsWithItsMiddle() {
        const auto cursor = folioset::app::LoadPointerPicture(resource("drag.ico"));
        QVERIFY(cursor.has_value());
        QCOMPARE(cursor->hotSpot(), QPoint(16, 16));
        // The middle pixel is fully opaque, so the icon's hotspot sits on drawn content.
        QCOMPARE(qAlpha(cursor->pixmap().toImage().pixel(16, 16)), 255);
    }

    void unreadableFilesGiveNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray hand = readFile(resource("HAND-M.CUR"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all, only some text");
        // 200 bytes keep the header and directory but cut the image data short; 22 bytes keep the
        // directory alone.
        QTest::newRow("truncated cursor") << hand.left(200);
        QTest::newRow("directory only") << hand.left(22);
        QByteArray png;
        png.append("\x89PNG\r\n\x1a\n", 8).append(QByteArray(64, '\0'));
        QTest::newRow("another format") << png;
        QByteArray bitmapType = hand;
        // Type 3 is neither icon (1) nor cursor (2), so an otherwise intact file must still be
        // refused.
        bitmapType[2] = 3;
        QTest::newRow("unknown resource type") << bitmapType;
    }

    void unreadableFilesGiveNothing() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("HAND-M.CUR"), bytes);
        QVERIFY(!folioset::app::LoadPointerPicture(path).has_value());
    }

    void missingFileGivesNothing() {
        QTemporaryDir folder;
        QVERIFY(!folioset::app::LoadPointerPicture(folder.filePath(QStringLiteral("none.cur")))
                     .has_value());
    }
};

QTEST_MAIN(PointerFileTest)
#include "PointerFileTest.moc"
