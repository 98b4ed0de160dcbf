#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QVBoxLayout;

namespace pellorin {

class SettingsButton;

// One section of a grouped Settings form: an optional header above a rounded group of rows,
// an optional footer below.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    QLabel* header() const { return header_; }
    // Hidden while empty.
    QLabel* footer() const { return footer_; }
    void setFooter(const QString& text);

    // A row of `label` on the leading side and `control` (if any) on the trailing side.
    QWidget* addRow(QWidget* label, QWidget* control = nullptr);
    // A row holding `content` across its whole width.
    QWidget* addWideRow(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* header_;
    QWidget* group_;
    QVBoxLayout* rows_;
    QLabel* footer_;
};

// A note under a setting: the footnote size, in the secondary colour of the Settings look in
// effect (which it follows), or in the warning colour.
class Footnote final : public QLabel {
    Q_OBJECT
public:
    explicit Footnote(const QString& text, QWidget* parent = nullptr);

    void setWarning(bool warning);
    bool isWarning() const { return warning_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColour();

    bool warning_ = false;
};

Footnote* makeFootnote(const QString& text, QWidget* parent = nullptr);

// A segmented picker: one checkable button per choice, exactly one checked (or none, while the
// value is none of them). Choosing a segment calls `chosen` with its index.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& choices, std::function<void(int)> chosen, QWidget* parent = nullptr);

    // Shows `index` as chosen (-1: none) without calling `chosen`.
    void setCurrentIndex(int index);
    int currentIndex() const;
    SettingsButton* segment(int index) const;
    int count() const { return int(segments_.size()); }

private:
    std::vector<SettingsButton*> segments_;
    std::function<void(int)> chosen_;
    int shownIndex_ = -1;
};

} // namespace pellorin
