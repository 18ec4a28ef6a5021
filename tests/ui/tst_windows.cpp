// Windows open inside the screen and where the operator left them.
#include "handoff.h"
#include "windows.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace kolva;

class TestWindows : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        qputenv("KOLVA_CONFIG", (dir.path() + "/kolva.conf").toUtf8());
        QDir::setCurrent(dir.path());
        ui::keepWindowPlaces(*qApp);
    }

    void placesAndSizes() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        handoff::writeLine("name.txt", "张三");
        {
            // Too big for the screen: shrunk and moved so that all of it, title bar included, shows.
            QDialog w;
            w.setObjectName("bigForm");
            w.resize(area.width() + 400, area.height() + 300);
            w.show();
            QVERIFY(area.contains(w.geometry()));
            w.move(area.left() + 10, area.top() + 40);
            w.resize(300, 200);
            w.hide(); // remembered for this operator
        }
        {
            QDialog again;
            again.setObjectName("bigForm");
            again.resize(900, 700);
            again.show();
            QCOMPARE(again.size(), QSize(300, 200));
            QCOMPARE(again.pos(), QPoint(area.left() + 10, area.top() + 40));
            again.hide();
        }
        // Another operator gets the window as the program makes it.
        handoff::writeLine("name.txt", "李四");
        QDialog other;
        other.setObjectName("bigForm");
        other.resize(320, 240);
        other.show();
        QCOMPARE(other.size(), QSize(320, 240));
        other.hide();
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
