/*
 * Runs the close helper, whose path is fixed at build time as FOLIOSET_CLOSE_HELPER, once idle and
 * once during a walk. Each time it checks that the helper exits normally with status 0 and prints
 * only "closing".
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class ShutdownTest : public QObject {
    Q_OBJECT

  private slots:
    void closingEndsTheProcessAtOnce_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("idle") << "idle";
        QTest::newRow("during a walk that yields") << "walk";
    }

    // The process ends with status 0 right at the close: nothing after it runs.
    void closingEndsTheProcessAtOnce() {
        QFETCH(QString, state);
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the helper open its window without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(FOLIOSET_CLOSE_HELPER), {state});
        QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));
        // Waits up to 120000 ms, two minutes; a helper that hangs fails here.
        QVERIFY(helper.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(helper.readAllStandardOutput());
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        // The helper's output is shown when its status is not 0.
        QVERIFY2(helper.exitCode() == 0, qPrintable(out));
        // Anything printed after "closing" would change the trimmed output and fail this
        // comparison.
        QCOMPARE(out.trimmed(), QStringLiteral("closing"));
    }
};

QTEST_GUILESS_MAIN(ShutdownTest)
#include "ShutdownTest.moc"
