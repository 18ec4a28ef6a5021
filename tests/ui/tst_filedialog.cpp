// A file dialog in the client must not cost the client its SQLite locks. POSIX locks belong to the
// process and vanish when any descriptor of the file is closed; a dialog that reads a file to guess
// its type does exactly that. Another process then believes it is alone, checkpoints and deletes the
// write-ahead log on closing, and what the client saves afterwards goes into a deleted file.
#include "db.h"
#include "messageservice.h"
#include "windows.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <string>

using namespace kolva;

namespace {

DbParams sqliteAt(const QString& dir) {
    DbParams p;
    p.dialect = Dialect::Sqlite;
    p.database = dir + QStringLiteral("/kolva_shu.db");
    return p;
}

// The client side: saves, uses a file dialog on the database's folder, saves again, waits for the
// other process, saves a third time, then waits to be killed.
int child(const QString& dir) {
    Db db(sqliteAt(dir));
    db.exec(QStringLiteral("INSERT INTO t (a) VALUES (1)"));
    QSettings(QFileInfo(qEnvironmentVariable("KOLVA_CONFIG")).absolutePath() + QStringLiteral("/windows.ini"),
              QSettings::IniFormat)
        .setValue(QStringLiteral("dialogs/folder"), dir);
    // The dialog lists the folder (detail view: icons and types of every file), then is cancelled.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        d->setViewMode(QFileDialog::Detail);
        QTimer::singleShot(1500, d, &QDialog::reject);
    });
    ui::WidgetMessages().openFileName(QStringLiteral("导入数据"), QStringLiteral("csv file (*.csv)"));
    // Qt's own dialogs (print to file ...) are looked after too.
    QFileDialog other(nullptr, QStringLiteral("x"), dir);
    other.setOption(QFileDialog::DontUseNativeDialog);
    other.setViewMode(QFileDialog::Detail);
    other.show();
    QTest::qWait(1500);
    other.hide();
    db.exec(QStringLiteral("INSERT INTO t (a) VALUES (2)"));
    std::cout << "saved" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    db.exec(QStringLiteral("INSERT INTO t (a) VALUES (3)"));
    std::cout << "saved again" << std::endl;
    std::getline(std::cin, line); // killed here
    return 0;
}

} // namespace

class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    void locksSurviveAFileDialog() {
        QTemporaryDir dir;
        {
            Db db(sqliteAt(dir.path()));
            db.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        }
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KOLVA_CONFIG"), dir.path() + QStringLiteral("/conf/kolva.conf"));
        QDir().mkpath(dir.path() + QStringLiteral("/conf"));
        client.setProcessEnvironment(env);
        client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client"), dir.path()});
        QVERIFY(client.waitForStarted());
        auto waitFor = [&](const QByteArray& word) {
            QByteArray out;
            while (!out.contains(word) && client.waitForReadyRead(20000))
                out += client.readAllStandardOutput();
            return out.contains(word);
        };
        QVERIFY(waitFor("saved"));
        // Another program opens the database, reads and closes it, as kolvactl or a second client would.
        {
            Db other(sqliteAt(dir.path()));
            QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
        }
        client.write("\n");
        QVERIFY(waitFor("saved again"));
        client.kill(); // SIGKILL: nothing is flushed or checkpointed by the client
        QVERIFY(client.waitForFinished());

        Db after(sqliteAt(dir.path()));
        QCOMPARE(after.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 3);
        QCOMPARE(after.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--client") {
        ui::keepWindowPlaces(app);
        return child(QString::fromLocal8Bit(argv[2]));
    }
    TestFileDialog t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_filedialog.moc"
