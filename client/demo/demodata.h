#pragma once
#include <functional>

namespace kolva {

class Db;

// A realistic book shop in an empty database, for trying the program and for benchmarks: company,
// code lists, employees, books with Chinese titles and barcodes, publishers as suppliers, customers,
// stock-in documents over the past days with now and then a purchase return, purchase orders, each day's
// sales out of what is on hand and now and then a sales order, all saved through the document services.
struct DemoSizes {
    int books = 3000;
    int days = 365;
    int documentsPerDay = 2;
    int maxLines = 25;
};

// Throws Error when the database already holds goods. progress(done, total) follows the documents.
void fillDemoData(Db& db, const DemoSizes& sizes, const std::function<void(int, int)>& progress = {});

} // namespace kolva
