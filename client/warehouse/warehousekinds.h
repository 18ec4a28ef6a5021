#pragma once

namespace kolva {

struct DocumentKind;

// 领料单: goods issued to a department out of one warehouse, priced at the average purchase price.
const DocumentKind& outKind();
// 报废单: goods written off in one warehouse.
const DocumentKind& badKind();
// 转仓单: goods moved from one warehouse to another.
const DocumentKind& chgKind();
// 借出/借入: goods lent out of (借出) or borrowed into (借入) a warehouse.
const DocumentKind& loanKind();
// 仓库盘点单: the differences found by counting a warehouse, gains (盘赢) and losses (盘亏) at cost.
const DocumentKind& checkKind();

namespace warehouse {
// Makes the warehouse kinds known by their rights words (kolvactl, demo data).
void registerKinds();
} // namespace warehouse

} // namespace kolva
