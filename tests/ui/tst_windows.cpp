// Windows open inside the screen and where the operator left them.
#include "datebox.h"
#include "handoff.h"
#include "windows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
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

    // A date typed the short ways a clerk types it over the whole box.
    void dateBoxReadsShortDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // from 2026-03-31; invalid: not a date
        QTest::newRow("year") << "2025" << QDate(2025, 3, 31);
        QTest::newRow("year and month, day kept within it") << "202504" << QDate(2025, 4, 30);
        QTest::newRow("whole date") << "20250305" << QDate(2025, 3, 5);
        QTest::newRow("with dashes, no zeros") << "2025-3-5" << QDate(2025, 3, 5);
        QTest::newRow("with slashes") << "2025/12/1" << QDate(2025, 12, 1);
        QTest::newRow("year and month with a dot") << "2024.2" << QDate(2024, 2, 29);
        QTest::newRow("a day the month lacks") << "2025-4-31" << QDate();
        QTest::newRow("month 13") << "202513" << QDate();
        QTest::newRow("five digits") << "20251" << QDate();
        QTest::newRow("words") << "明年" << QDate();
    }
    void dateBoxReadsShortDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QCOMPARE(ui::DateBox::read(typed, QDate(2026, 3, 31)), date);
    }
    // Typed over the whole box and left, the year counts; a text it cannot read keeps the date it had.
    void dateBoxTakesATypedYear() {
        QDialog w;
        auto* box = new ui::DateBox(QDate(2026, 3, 15), &w);
        auto* other = new QLineEdit(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "2025");
        other->setFocus();
        QCOMPARE(box->date(), QDate(2025, 3, 15));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "20251");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->date(), QDate(2025, 3, 15));
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
