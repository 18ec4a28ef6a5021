#pragma once

namespace kolva {

struct DocumentKind;

// 销售退货单: books a customer brings back into a warehouse, raising its stock; with "是" under 是否退款
// the money goes back as a negative receipt.
const DocumentKind& toxfKind();
// 现款销售单: a sales document of the kind "现款", paid in full at save by one receipt row.
const DocumentKind& showXkKind();

} // namespace kolva
