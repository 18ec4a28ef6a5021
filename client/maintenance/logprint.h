#pragma once
#include "report.h"

namespace kolva {
class Db;
}

namespace kolva::maintenance {

// The printed deletion log "删除单据列表": the company's name before the title, columns 日期, 单据名称,
// 单据号, 时间, 备注, "页码 " and the page number at the foot, "打印日期：" and the day at the end.
struct LogPrint {
    printing::Report report;
    printing::RowList rows;
};
LogPrint deletionLogPrint(Db& db, const QDate& today);

} // namespace kolva::maintenance
