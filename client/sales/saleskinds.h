#pragma once

namespace kolva {

struct DocumentKind;

// 销售单: books sold on account to a customer out of one warehouse, lowering its stock.
const DocumentKind& showKind();
// 销售订单: books a customer ordered, with a delivery date and a status; no stock effect.
const DocumentKind& reshowKind();

namespace sales {
// Makes the sales kinds known by their rights words (kolvactl, demo data).
void registerKinds();
} // namespace sales

} // namespace kolva
