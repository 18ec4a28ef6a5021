#pragma once

namespace kolva {

struct SettlementKind;

// 进货付款: money paid to a supplier against its stock-ins (less what was returned against them).
const SettlementKind& supplierPaymentKind();

} // namespace kolva
