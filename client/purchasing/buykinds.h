#pragma once

namespace kolva {

struct DocumentKind;

// The purchase order: goods ordered from a supplier, with a delivery date and a status; no stock moves.
const DocumentKind& buy1Kind();
// The purchase return: goods sent back to a supplier out of a warehouse, with its refund row.
const DocumentKind& togfKind();

} // namespace kolva
