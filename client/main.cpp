/*
 * Starts the client: every area's document kinds and windows are registered first, then the
 * command line is handed to runClient, whose result becomes the process's exit code.
 */
#include "adminforms.h"
#include "codelists.h"
#include "goodspartners.h"
#include "inform.h"
#include "inkind.h"
#include "maintenanceforms.h"
#include "payform.h"
#include "receiptform.h"
#include "fundwindow.h"
#include "reportwindow.h"
#include "salesforms.h"
#include "saleskinds.h"
#include "startup.h"
#include "warehouseforms.h"
#include "warehousekinds.h"

int main(int argc, char** argv) {
    kolva::admin::registerWindows();
    // Purchasing, sales and warehouse each register their kinds before their windows.
    kolva::purchasing::registerKinds();
    kolva::purchasing::registerWindows();
    kolva::purchasing::registerPaymentWindow();
    kolva::sales::registerKinds();
    kolva::sales::registerWindows();
    kolva::sales::registerReceiptWindow();
    kolva::warehouse::registerKinds();
    kolva::warehouse::registerWindows();
    kolva::reports::registerWindows();
    // Puts both funds entry windows, other income and other expense, in the command table.
    kolva::funds::registerWindows();
    kolva::maintenance::registerWindows();
    kolva::registerCodeListWindows();
    kolva::registerGoodsPartnerWindows();
    return kolva::runClient(argc, argv);
}
