#pragma once

#include "features/status/WiFiState.h"
#include "flyout/FlyoutRows.h"

namespace pellorin {

class SymbolReplace;

// The Wi-Fi state at the head of the status flyout, in one highlighted row: the symbol, the
// network (or the state) and the summary line. Selected while connected.
class WiFiHero final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit WiFiHero(QWidget* parent = nullptr);

    void setState(const WiFiState& state);

    // "No Wi-Fi", "Wi-Fi is off", "Not connected", the network's name or "Connected".
    QString title() const;
    // "wifi" while connected, "wifi.exclamationmark" while on and not, else "wifi.slash".
    QString symbol() const;
    // The symbol as drawn: a new one comes in with the replace transition.
    const SymbolReplace& symbolView() const { return *symbol_; }
    // The state's summary line.
    QString detail() const { return state_.summary(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WiFiState state_;
    SymbolReplace* symbol_;
};

} // namespace pellorin
