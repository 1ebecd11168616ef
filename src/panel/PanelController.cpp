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

PanelController::PanelController(PanelControls controls, CommonDialog& dialog, std::function<QString()> collapseSetting)
    : c_(controls), dialog_(dialog), collapseSetting_(std::move(collapseSetting)) {
    for (const catalog::Text item : catalog::SelectorItems())
        c_.selector.addItem(toQString(item));
    for (const catalog::PropertyEntry& entry : catalog::Properties())
        c_.property.addItem(toQString(entry.name));
    for (const catalog::Text item : catalog::UnitItems())
        c_.unit.addItem(toQString(item));
    c_.unit.setText(QString());
    c_.unit.setShown(false);
    c_.value.setWidth(WideValueWidth);
    c_.ok.setShown(false);

    c_.selector.onClick = [this] { dispatch(SelectorBox); };
    c_.selector.onChange = [this] { dispatch(SelectorBox); };
    c_.property.onClick = [this] { dispatch(PropertyBox); };
    c_.property.onChange = [this] { dispatch(PropertyBox); };
    c_.value.onClick = [this] { dispatch(ValueBox); };
    c_.value.onChange = [this] { dispatch(ValueBox); };
    c_.unit.onClick = [this] { dispatch(UnitBox); };
    c_.unit.onChange = [this] { dispatch(UnitBox); };
    c_.color.onClick = [this] { colorClicked(); };
    c_.ok.onClick = [this] { rawCommit(); };
    c_.text.onChange = [this] { ShowCurrentValue(); };
}

void PanelController::start() {
    c_.selector.selectItem(0);
    c_.property.selectItem(0);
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
    c_.selectorInfo.setCaption(toQString(catalog::SelectorDescription(u16View(c_.selector.text()))));
}

void PanelController::propertyEvent() {
    c_.value.clearList();
    c_.value.addItem(QString());
    c_.color.setShown(false);
    c_.value.setWidth(WideValueWidth);
    c_.unit.setShown(false);
    setUpProperty();
}

void PanelController::setUpProperty() {
    const catalog::PropertyEntry* entry = catalog::FindProperty(u16View(c_.property.text()));
    if (entry == nullptr) {
        c_.propertyInfo.setCaption(QString());
        c_.valueInfo.setCaption(QString());
        return;
    }
    c_.propertyInfo.setCaption(toQString(entry->caption1));
    c_.valueInfo.setCaption(toQString(entry->caption2));
    switch (entry->kind) {
    case catalog::Kind::ColorList:
        c_.color.setShown(true);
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
        c_.value.addItem(toQString(item));
}

void PanelController::LoadNumberList() {
    addValueItems(catalog::NumberPresets());
    c_.unit.setShown(true);
    c_.value.setWidth(NarrowValueWidth);
}

void PanelController::LoadColorList() {
    addValueItems(catalog::ColorNames());
}

void PanelController::valueEvent() {
    describeValue();
    commit();
}

void PanelController::describeValue() {
    const QString value = c_.value.text();
    const catalog::ColorLookup lookup = catalog::DescribeColor(u16View(value));
    switch (lookup.outcome) {
    case catalog::ColorLookup::Outcome::Describe:
        c_.valueInfo.setCaption(toQString(lookup.description));
        break;
    case catalog::ColorLookup::Outcome::Empty:
        c_.valueInfo.setCaption(QString());
        break;
    case catalog::ColorLookup::Outcome::Unchanged:
        break;
    }
}

void PanelController::commit() {
    const QString value = c_.value.text();
    const QString unit = c_.unit.isShown() && startsWithNonZeroNumber(value) ? c_.unit.text() : QString();
    std::u16string text = toU16(c_.text.text());
    std::u16string selector = toU16(c_.selector.text());
    std::u16string newText = mdlCSS::SetStyle(text, selector, toU16(c_.property.text()), toU16(value + unit));
    if (collapseSetting_ && collapseSetting_() == QLatin1String("load"))
        collapseBlankLines(newText);
    c_.text.setText(toQString(newText));
}

void PanelController::rawCommit() {
    std::u16string text = toU16(c_.text.text());
    std::u16string selector = toU16(c_.selector.text());
    const std::u16string newText = mdlCSS::SetStyle(text, selector, toU16(c_.property.text()), toU16(c_.value.text()));
    c_.text.setText(toQString(newText));
}

void PanelController::ShowCurrentValue() {
    const DisplayScope display(displayDepth_);

    std::u16string text = toU16(c_.text.text());
    std::u16string selector = toU16(c_.selector.text());
    QString value = toQString(mdlCSS::GetStyleValue(text, selector, toU16(c_.property.text())));

    if (c_.unit.isShown() && value.size() >= 2)
        splitUnit(value);
    // A space the user is typing inside a value ("1px solid", "'MS Gothic'") must not be taken away.
    if (trimmedBlanks(c_.value.text()) != trimmedBlanks(value))
        c_.value.setText(value);
}

// Moves a known unit from the end of `value` into the unit box. A value that ends with the unit box's own text
// (a unit being typed there, "p" on the way to "pt") gives that text back to the box as it stands.
void PanelController::splitUnit(QString& value) {
    static const std::array<QString, 4> units = {QStringLiteral("px"), QStringLiteral(" %"), QStringLiteral("em"),
                                                 QStringLiteral("pt")};
    const QString lastTwo = value.right(2);
    for (const QString& unit : units) {
        if (lastTwo == unit) {
            c_.unit.setText(unit);
            value.chop(2);
            return;
        }
    }
    if (value.endsWith(u'%')) {
        c_.unit.setText(QStringLiteral("%"));
        value.chop(1);
        return;
    }
    const QString boxUnit = c_.unit.text();
    if (!boxUnit.isEmpty() && value.size() > boxUnit.size() && value.endsWith(boxUnit))
        value.chop(boxUnit.size());
}

void PanelController::colorClicked() {
    if (!dialog_.showColor(parseHexColor(c_.value.text())))
        return; // cancelled: nothing changes
    std::uint32_t color = dialog_.color();
    c_.value.setText(toQString(mdlCSS::ColorToHex(color)));
}

} // namespace quorvel::panel
