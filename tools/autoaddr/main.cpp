#include "chg_ip_auto.h"
#include "messageservice.h"
#include "toolapp.h"

#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qtTexts;
    kolva::deploy::setUpToolApplication(app, qtTexts, QStringLiteral("autoaddr"));
    kolva::ui::install(nullptr);
    kolva::Tchg_ip_autoForm form;
    form.show();
    int code = 1;
    QTimer::singleShot(100, &form, [&] {
        code = form.GetSQLServerListtoip() ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    return code;
}
