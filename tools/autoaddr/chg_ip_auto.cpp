/*
 * Looks for database servers on the LAN while a small status window is showing, and replaces the
 * kIp hand-off file with the list it finds. The constructor only builds the label.
 * GetSQLServerListtoip does all the work and reports through the message service; it leaves the
 * file alone when nothing answers or the write throws.
 */
#include "chg_ip_auto.h"
#include "discovery.h"
#include "errors.h"
#include "handoff.h"
#include "messageservice.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kolva {

void writeServerList(const QString& fileName, const QStringList& servers) {
    // The empty string added at the end gives the file its closing empty line, so servers {a, b}
    // become the lines a, b and one empty line.
    handoff::writeLines(fileName, servers + QStringList{QString()});
}

Tchg_ip_autoForm::Tchg_ip_autoForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("chg_ip_autoForm"));
    setWindowTitle(QStringLiteral("自动设置服务器地址"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(28, 24, 28, 24);
    status_ = new QLabel(QStringLiteral("正在查找局域网中的数据库服务器，请稍候..."), this);
    status_->setObjectName(QStringLiteral("Label1"));
    status_->setMinimumWidth(320);
    v->addWidget(status_);
}

bool Tchg_ip_autoForm::GetSQLServerListtoip() {
    // Lets the window that was just shown paint its status text before discovery holds up the
    // event loop.
    QApplication::processEvents();
    const deploy::Discovery found = deploy::discoverServers();
    if (found.servers.isEmpty()) {
        // An address that works is not thrown away because nothing answered this time.
        QString text = QStringLiteral("没有找到局域网中的数据库服务器，ip.txt 没有改动");
        if (!found.problem.isEmpty())
            text += QLatin1Char('\n') + found.problem;
        ui::service().warn(text, windowTitle());
        return false;
    }
    try {
        writeServerList(QString::fromLatin1(handoff::kIp), found.servers);
    } catch (const Error& e) {
        ui::service().warn(e.text(), windowTitle());
        return false;
    }
    ui::service().inform(QStringLiteral("软件安装完毕"), windowTitle());
    return true;
}

} // namespace kolva
