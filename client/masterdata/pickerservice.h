#pragma once
// Lists of the pick dialogs. No widgets.
#include "partnerservice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kolva {
class Db;
}

namespace kolva::masterdata {

// --- suppliers and customers

struct PartnerChoice {
    QString code;
    QString unitname;
};

// Which records a supplier or customer pick dialog lists; always ordered by full name (pinyin order).
struct PartnerFilter {
    enum class By { All, Text, Region } by = By::All;
    QString value;
};
QList<PartnerChoice> partnerChoices(Db& db, const PartnerKind& kind, const PartnerFilter& filter);

// --- goods

inline constexpr int kGoodsPage = 30;

struct GoodsChoice {
    QString code, name, shape, units;
    QString stock; // quantity in the warehouse as text
};

// Which books the goods pick dialog lists, ordered by code.
struct GoodsFilter {
    enum class By { All, Category, Text } by = By::All;
    QString value;
};

class GoodsPicker {
public:
    // store: the warehouse whose stock is shown; "" for none.
    GoodsPicker(Db& db, const QString& store) : db_(db), store_(store) {}

    int count(const GoodsFilter& f);
    // Number of pages: count / 30 rounded up, at least 1.
    static int pages(int count) { return count <= 0 ? 1 : (count + kGoodsPage - 1) / kGoodsPage; }
    // The books of one page (0-based), with their stock.
    QList<GoodsChoice> page(const GoodsFilter& f, int index);

private:
    QString where(const GoodsFilter& f, QVariantList& params) const;
    Db& db_;
    QString store_;
};

// The warehouse named by the first line of ck.txt ("" when the file is missing or empty).
QString pickWarehouse();

} // namespace kolva::masterdata
