#include "PanelController.h"

#include "BlankLines.h"
#include "NumberRule.h"
#include "platform/TextConversion.h"

#include "catalog/Catalog.h"
#include "engine/mdlCSS.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quorvel::panel {

namespace {

constexpr int SelectorBox = 0;
constexpr int PropertyBox = 1;
constexpr int ValueBox = 2;
constexpr int UnitBox = 3;

constexpr int WideValueWidth = 185;
constexpr int NarrowValueWidth = 135; // leaves room for the unit box to its right

// Holds while a value is being shown, so that the boxes' Change events it raises describe and never commit.
class DisplayScope {
public:
    explicit DisplayScope(int& depth) : depth_(depth) { ++depth_; }
    ~DisplayScope() { --depth_; }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;

private:
    int& depth_;
};

QString trimmedBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.mid(first, last - first);
}

int hexDigit(QChar ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch.unicode() - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch.unicode() - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch.unicode() - u'A' + 10;
    return -1;
}

// The colour number (red in the lowest byte) of a "#RGB" or "#RRGGBB" text.
std::optional<std::uint32_t> parseHexColor(const QString& text) {
    if ((text.size() != 4 && text.size() != 7) || text[0] != u'#')
        return std::nullopt;
    const qsizetype perChannel = text.size() == 4 ? 1 : 2;
    std::uint32_t color = 0;
    for (int channel = 0; channel < 3; ++channel) {
        std::uint32_t level = 0;
        for (qsizetype i = 0; i < perChannel; ++i) {
            const int digit = hexDigit(text[1 + channel * perChannel + i]);
            if (digit < 0)
                return std::nullopt;
            level = level * 16 + static_cast<std::uint32_t>(digit);
        }
        if (perChannel == 1)
            level *= 17; // "#0f8" is "#00ff88"
        color |= level << (8 * channel);
    }
    return color;
}

} // namespace

PanelController::PanelController(PanelControls controls, CommonDialog& dialog, std::function<bool()> collapseOn)
    : controls_(controls), dialog_(dialog), collapseOn_(std::move(collapseOn)) {
    for (const catalog::Text item : catalog::SelectorItems())
        controls_.selector.addItem(toQString(item));
    for (const catalog::PropertyEntry& entry : catalog::Properties())
        controls_.property.addItem(toQString(entry.name));
    for (const catalog::Text item : catalog::UnitItems())
        controls_.unit.addItem(toQString(item));
    controls_.unit.setText(QString());
    controls_.unit.setShown(false);
    controls_.value.setWidth(WideValueWidth);
    controls_.ok.setShown(false);

    controls_.selector.onClick = [this] { dispatch(SelectorBox); };
    controls_.selector.onChange = [this] { dispatch(SelectorBox); };
    controls_.property.onClick = [this] { dispatch(PropertyBox); };
    controls_.property.onChange = [this] { dispatch(PropertyBox); };
    controls_.value.onClick = [this] { dispatch(ValueBox); };
    controls_.value.onChange = [this] { dispatch(ValueBox); };
    controls_.unit.onClick = [this] { dispatch(UnitBox); };
    controls_.unit.onChange = [this] { dispatch(UnitBox); };
    controls_.color.onClick = [this] { colorClicked(); };
    controls_.ok.onClick = [this] { rawCommit(); };
    controls_.text.onChange = [this] { ShowCurrentValue(); };
}

void PanelController::start() {
    controls_.selector.selectItem(0);
    controls_.property.selectItem(0);
    suppressValueClick_ = false;
}

void PanelController::dispatch(int index) {
    if (index == UnitBox)
        index = ValueBox; // the unit is part of the value
    if (suppressValueClick_) {
        suppressValueClick_ = false;
        return;
    }
    if (displayDepth_ > 0) {
        // A box changed by the display of a value: keep the description in step, write nothing.
        if (index == ValueBox)
            describeValue();
        return;
    }

    switch (index) {
    case SelectorBox:
        selectorEvent();
        break;
    case PropertyBox:
        propertyEvent();
        break;
    default:
        valueEvent();
        break;
    }

    if (index == ValueBox)
        suppressValueClick_ = true;
    ShowCurrentValue();
    suppressValueClick_ = false;
}

void PanelController::selectorEvent() {
    controls_.selectorInfo.setCaption(toQString(catalog::SelectorDescription(u16View(controls_.selector.text()))));
}

void PanelController::propertyEvent() {
    controls_.value.clearList();
    controls_.value.addItem(QString());
    controls_.color.setShown(false);
    controls_.value.setWidth(WideValueWidth);
    controls_.unit.setShown(false);
    setUpProperty();
}

void PanelController::setUpProperty() {
    const catalog::PropertyEntry* entry = catalog::FindProperty(u16View(controls_.property.text()));
    if (entry == nullptr) {
        controls_.propertyInfo.setCaption(QString());
        controls_.valueInfo.setCaption(QString());
        return;
    }
    controls_.propertyInfo.setCaption(toQString(entry->propertyCaption));
    controls_.valueInfo.setCaption(toQString(entry->valueCaption));
    switch (entry->kind) {
    case catalog::Kind::ColorList:
        controls_.color.setShown(true);
        LoadColorList();
        break;
    case catalog::Kind::NumberList:
        addValueItems(entry->values);
        LoadNumberList();
        break;
    case catalog::Kind::FixedList:
        addValueItems(entry->values);
        break;
    case catalog::Kind::Free:
        break;
    }
}

void PanelController::addValueItems(std::span<const std::u16string_view> items) {
    for (const catalog::Text item : items)
        controls_.value.addItem(toQString(item));
}

void PanelController::LoadNumberList() {
    addValueItems(catalog::NumberPresets());
    controls_.unit.setShown(true);
    controls_.value.setWidth(NarrowValueWidth);
}

void PanelController::LoadColorList() {
    addValueItems(catalog::ColorNames());
}

void PanelController::valueEvent() {
    describeValue();
    commit();
}

void PanelController::describeValue() {
    const QString value = controls_.value.text();
    const catalog::ColorLookup lookup = catalog::DescribeColor(u16View(value));
    switch (lookup.outcome) {
    case catalog::ColorLookup::Outcome::Describe:
        controls_.valueInfo.setCaption(toQString(lookup.description));
        break;
    case catalog::ColorLookup::Outcome::Empty:
        controls_.valueInfo.setCaption(QString());
        break;
    case catalog::ColorLookup::Outcome::Unchanged:
        break;
    }
}

// The value box's text, with the unit when the unit box is shown and the value begins with a number other than
// zero, then the collapse when it is on.
void PanelController::commit() {
    const QString value = controls_.value.text();
    const QString unit = controls_.unit.isShown() && startsWithNonZeroNumber(value) ? controls_.unit.text() : QString();
    writeDeclaration(value + unit, collapseOn_ && collapseOn_());
}

// The OK button's commit: the value box's text as it stands, no unit, no collapse.
void PanelController::rawCommit() {
    writeDeclaration(controls_.value.text(), false);
}

void PanelController::writeDeclaration(const QString& value, bool collapse) {
    std::u16string text = toU16(controls_.text.text());
    std::u16string selector = toU16(controls_.selector.text());
    std::u16string newText = mdlCSS::SetStyle(text, selector, toU16(controls_.property.text()), toU16(value));
    if (collapse)
        collapseBlankLines(newText);
    controls_.text.setText(toQString(newText));
}

void PanelController::ShowCurrentValue() {
    const DisplayScope display(displayDepth_);

    std::u16string text = toU16(controls_.text.text());
    std::u16string selector = toU16(controls_.selector.text());
    QString value = toQString(mdlCSS::GetStyleValue(text, selector, toU16(controls_.property.text())));

    if (controls_.unit.isShown() && value.size() >= 2)
        splitUnit(value);
    // A space the user is typing inside a value ("1px solid", "'MS Gothic'") must not be taken away.
    if (trimmedBlanks(controls_.value.text()) != trimmedBlanks(value))
        controls_.value.setText(value);
}

// Moves a known unit from the end of `value` into the unit box. A value that ends with the unit box's own text
// (a unit being typed there, "p" on the way to "pt") gives that text back to the box as it stands.
void PanelController::splitUnit(QString& value) {
    static const std::array<QString, 4> units = {QStringLiteral("px"), QStringLiteral(" %"), QStringLiteral("em"),
                                                 QStringLiteral("pt")};
    const QString lastTwo = value.right(2);
    for (const QString& unit : units) {
        if (lastTwo == unit) {
            controls_.unit.setText(unit);
            value.chop(2);
            return;
        }
    }
    if (value.endsWith(u'%')) {
        controls_.unit.setText(QStringLiteral("%"));
        value.chop(1);
        return;
    }
    const QString boxUnit = controls_.unit.text();
    if (!boxUnit.isEmpty() && value.size() > boxUnit.size() && value.endsWith(boxUnit))
        value.chop(boxUnit.size());
}

void PanelController::colorClicked() {
    if (!dialog_.showColor(parseHexColor(controls_.value.text())))
        return; // cancelled: nothing changes
    std::uint32_t color = dialog_.color();
    controls_.value.setText(toQString(mdlCSS::ColorToHex(color)));
}

} // namespace quorvel::panel
