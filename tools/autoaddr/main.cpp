#include "chg_ip_auto.h"
#include "toolapp.h"

// Ends with 0 when servers were found and written, 1 when not.
int main(int argc, char** argv) {
    return kolva::deploy::runTool<kolva::Tchg_ip_autoForm>(
        argc, argv, QStringLiteral("autoaddr"),
        [](kolva::Tchg_ip_autoForm& form) { return form.GetSQLServerListtoip() ? 0 : 1; });
}
