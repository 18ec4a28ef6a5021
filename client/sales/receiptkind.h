#pragma once

namespace kolva {

struct SettlementKind;

// 销售收款: money received from a customer against its sales (less what was returned against them).
const SettlementKind& customerReceiptKind();

} // namespace kolva
