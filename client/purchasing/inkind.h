#pragma once

namespace kolva {

struct DocumentKind;

// The stock-in document: goods received from a supplier into a warehouse, adding to its stock.
const DocumentKind& inKind();

namespace purchasing {
// Makes the purchase-side kinds known by their rights words (kolvactl, demo data).
void registerKinds();
} // namespace purchasing

} // namespace kolva
