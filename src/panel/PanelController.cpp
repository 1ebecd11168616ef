#include "PanelController.h"

#include "BlankLines.h"
#include "ColorValue.h"
#include "NumberRule.h"
#include "platform/TextConversion.h"

#include "catalog/Catalog.h"
#include "engine/Locator.h"
#include "engine/mdlCSS.h"

#include <QScopedValueRollback>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace quorvel::panel {

using namespace Qt::StringLiterals;

namespace {

constexpr int selectorBox = 0;
constexpr int propertyBox = 1;
constexpr int valueBox = 2;
constexpr int unitBox = 3;

constexpr int wideValueWidth = 185;
constexpr int narrowValueWidth = 135; // leaves room for the unit box to its right

// Counts a nesting depth for as long as it lives: while a value is being shown, so that the boxes' Change events
// it raises describe and never commit, and while the panel sets up the unit box, so that they do nothing at all.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

bool isDigitOrPoint(QChar ch) {
    return (ch >= u'0' && ch <= u'9') || ch == u'.';
}

QString trimmedBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.mid(first, last - first);
}

} // namespace

PanelController::PanelController(PanelControls controls, CommonDialog& dialog, std::function<bool()> collapseOn)
    : controls_(controls), dialog_(dialog), collapseOn_(std::move(collapseOn)) {
    for (const catalog::Text item : catalog::selectorItems())
        controls_.selector.addItem(toQString(item));
    for (const catalog::PropertyEntry& entry : catalog::properties())
        controls_.property.addItem(toQString(entry.name));
    setUnitList(catalog::Units::Length);
    controls_.unit.setText(QString());
    controls_.unit.setShown(false);
    controls_.value.setWidth(wideValueWidth);
    controls_.ok.setShown(false);

    controls_.selector.onClick = [this] { dispatch(selectorBox); };
    controls_.selector.onChange = [this] { dispatch(selectorBox); };
    controls_.property.onClick = [this] { dispatch(propertyBox); };
    controls_.property.onChange = [this] { dispatch(propertyBox); };
    controls_.value.onClick = [this] { dispatch(valueBox); };
    controls_.value.onChange = [this] { dispatch(valueBox); };
    controls_.unit.onClick = [this] { dispatch(unitBox); };
    controls_.unit.onChange = [this] { dispatch(unitBox); };
    controls_.color.onClick = [this] { colorClicked(); };
    controls_.ok.onClick = [this] { rawCommit(); };
    controls_.text.onChange = [this] { textChanged(); };
    for (ui::ComboBox* box : {&controls_.selector, &controls_.property, &controls_.value, &controls_.unit})
        box->onInput = [this] { showPendingValue(); };
}

void PanelController::textChanged() {
    ++textChanges_;
    keepTypedValue_ = writingValue_;
    if (controls_.text.isNewDocument())
        ShowCurrentValue();
    else
        display_.request();
}

// The boxes are brought up to date before the user acts on them again, so that every key, choice and commit
// finds the boxes as a display right after the edit would have left them.
void PanelController::showPendingValue() {
    if (display_.isPending())
        ShowCurrentValue();
}

void PanelController::start() {
    controls_.selector.selectItem(0);
    controls_.property.selectItem(0);
    suppressValueClick_ = false;
}

void PanelController::dispatch(int index) {
    if (index == unitBox)
        index = valueBox; // the unit is part of the value
    if (setUpDepth_ > 0)
        return; // the panel's own setting up of the unit box
    if (suppressValueClick_) {
        suppressValueClick_ = false;
        return;
    }
    if (displayDepth_ > 0) {
        // A box changed by the display of a value: keep the description in step, write nothing.
        if (index == valueBox)
            describeValue();
        return;
    }

    const unsigned textChangesBefore = textChanges_;
    switch (index) {
    case selectorBox:
        selectorEvent();
        break;
    case propertyBox:
        propertyEvent();
        break;
    default:
        valueEvent();
        break;
    }

    // A commit that changed the text shows the value through the text box's Change, once the text is repainted.
    if (index == valueBox && textChanges_ != textChangesBefore)
        return;
    if (index == valueBox)
        suppressValueClick_ = true;
    ShowCurrentValue();
    suppressValueClick_ = false;
    if (index != valueBox && onValueSource)
        onValueSource(valueSource_);
}

void PanelController::selectorEvent() {
    commitMerge_.interrupt();
    controls_.selectorInfo.setCaption(toQString(catalog::selectorDescription(u16View(controls_.selector.text()))));
}

void PanelController::propertyEvent() {
    commitMerge_.interrupt();
    controls_.value.clearList();
    controls_.value.addItem(QString());
    controls_.color.setShown(false);
    controls_.value.setWidth(wideValueWidth);
    controls_.unit.setShown(false);
    setUpProperty();
}

void PanelController::setUpProperty() {
    const catalog::PropertyEntry* entry = catalog::findProperty(u16View(controls_.property.text()));
    if (entry == nullptr) {
        controls_.propertyInfo.setCaption(QString());
        controls_.valueInfo.setCaption(QString());
        return;
    }
    valueInfoIsMeaning_ = false;
    controls_.propertyInfo.setCaption(toQString(entry->propertyCaption));
    controls_.valueInfo.setCaption(toQString(entry->valueCaption));
    switch (entry->kind) {
    case catalog::Kind::ColorList:
        controls_.color.setShown(true);
        addValueItems(entry->values);
        LoadColorList();
        break;
    case catalog::Kind::NumberList:
        addValueItems(entry->values);
        LoadNumberList(entry->units);
        break;
    case catalog::Kind::PlainNumber:
        addValueItems(entry->values);
        addValueItems(catalog::plainNumberPresets());
        break;
    case catalog::Kind::FixedList:
    case catalog::Kind::Free:
        addValueItems(entry->values);
        break;
    }
}

void PanelController::addValueItems(std::span<const std::u16string_view> items) {
    for (const catalog::Text item : items)
        controls_.value.addItem(toQString(item));
}

void PanelController::LoadNumberList(catalog::Units units) {
    addValueItems(catalog::numberPresets(units));
    setUnitList(units);
    controls_.unit.setShown(true);
    controls_.value.setWidth(narrowValueWidth);
}

// Offers the units of `units` in the unit box. A unit they do not offer gives way to their first one, so that a
// time unit never lands on a length, and so does an empty box: a bare number is no length to a browser
// ("font-size: 40" is dropped), so a number typed next to the box gets a unit the user can see and change.
void PanelController::setUnitList(catalog::Units units) {
    const DepthScope settingUp(setUpDepth_);
    const QString unit = controls_.unit.text();
    if (!unitList_ || *unitList_ != units) {
        controls_.unit.clearList();
        addUnitItems(catalog::unitItems(units));
        unitList_ = units;
    }
    const bool offered = catalog::offersUnit(units, u16View(unit));
    controls_.unit.setText(offered ? unit : toQString(catalog::unitItems(units).front()));
}

void PanelController::addUnitItems(std::span<const std::u16string_view> items) {
    for (const catalog::Text item : items)
        controls_.unit.addItem(toQString(item));
}

void PanelController::LoadColorList() {
    addValueItems(catalog::colorNames());
}

void PanelController::valueEvent() {
    describeValue();
    commit();
}

// A colour name shows its colour, an empty value nothing, and a keyword of the property its meaning. Any other
// value leaves the label as it is, except that a keyword's meaning gives way to the property's caption again.
void PanelController::describeValue() {
    const QString value = controls_.value.text();
    const catalog::ColorLookup lookup = catalog::describeColor(u16View(value));
    switch (lookup.outcome) {
    case catalog::ColorLookup::Outcome::Describe:
        showValueInfo(toQString(lookup.description), false);
        return;
    case catalog::ColorLookup::Outcome::Empty:
        showValueInfo(QString(), false);
        return;
    case catalog::ColorLookup::Outcome::Unchanged:
        break;
    }
    const catalog::Text meaning = catalog::valueDescription(u16View(controls_.property.text()), u16View(value));
    if (!meaning.empty()) {
        showValueInfo(toQString(meaning), true);
    } else if (valueInfoIsMeaning_) {
        const catalog::PropertyEntry* entry = catalog::findProperty(u16View(controls_.property.text()));
        showValueInfo(entry ? toQString(entry->valueCaption) : QString(), false);
    }
}

void PanelController::showValueInfo(const QString& caption, bool isMeaning) {
    controls_.valueInfo.setCaption(caption);
    valueInfoIsMeaning_ = isMeaning;
}

// The value box's text, with the unit when the unit box is shown and the value is a number without a unit of its
// own (other than zero, for a length), then the collapse when it is on. The unit goes right after the number, even
// after a blank typed after it ("16 ") and the " %" of a value written so before ("16 %"): browsers drop both.
void PanelController::commit() {
    const QString value = controls_.value.text();
    const bool withUnit = controls_.unit.isShown() && valueTakesUnit(value);
    const bool collapse = collapseOn_ && collapseOn_();
    if (withUnit)
        writeDeclaration(trimmedBlanks(value) + trimmedBlanks(controls_.unit.text()), collapse, true);
    else
        writeDeclaration(value, collapse, true);
}

bool PanelController::valueTakesUnit(QStringView value) const {
    return takesUnit(value, unitList_.value_or(catalog::Units::Length));
}

// The OK button's commit: the value box's text as it stands, no unit, no collapse.
void PanelController::rawCommit() {
    showPendingValue();
    writeDeclaration(controls_.value.text(), false, false);
}

// A value being typed or chosen (`mayJoin`) joins the undo step of the commit before it, where that one wrote the
// same declaration a moment ago.
ui::TextBox::UndoStep PanelController::undoStep(bool mayJoin) {
    const bool join = commitMerge_.joinsPrevious(controls_.selector.text(), controls_.property.text()) && mayJoin;
    return join ? ui::TextBox::UndoStep::JoinPrevious : ui::TextBox::UndoStep::New;
}

void PanelController::writeDeclaration(const QString& value, bool collapse, bool mayJoin) {
    if (controls_.text.isReadOnly())
        return; // a text shown only to be read is never changed, whatever asks
    std::u16string selector = toU16(controls_.selector.text());
    const std::u16string property = toU16(controls_.property.text());
    const QScopedValueRollback writing(writingValue_, !value.isEmpty());
    if (collapse) {
        std::u16string text(controls_.text.u16Text()); // SetStyle changes its text
        // The collapse may change the text anywhere: the text box finds what changed.
        std::u16string newText = mdlCSS::SetStyle(text, selector, property, toU16(value));
        collapseBlankLines(newText);
        controls_.text.setText(toQString(newText), undoStep(mayJoin));
        return;
    }
    const mdlCSS::TextEdit edit = mdlCSS::setStyleEdit(controls_.text.u16Text(), selector, property, toU16(value));
    if (edit.changed)
        controls_.text.replaceSpan(static_cast<qsizetype>(edit.position), static_cast<qsizetype>(edit.removed),
                                   toQString(edit.inserted), undoStep(mayJoin));
}

void PanelController::ShowCurrentValue() {
    const DepthScope display(displayDepth_);
    display_.cancel(); // this display reads the text as it is now

    const std::u16string property = toU16(controls_.property.text());
    std::u16string selector = toU16(controls_.selector.text());
    // One reading gives both the value (as GetStyleValue reads it) and where it comes from.
    const mdlCSS::ValueSource source = mdlCSS::findValueSource(controls_.text.u16Text(), selector, property);
    QString value = toQString(source.value);

    // What the commit of a typed value wrote may differ from the keys (an "!important" the engine adds so that
    // the edit takes effect); the next key goes on from the keys, never from what the engine made of them.
    // An emptied value shows what still applies.
    if (!std::exchange(keepTypedValue_, false)) {
        if (controls_.unit.isShown() && value.size() >= 2)
            splitUnit(value);
        // A space the user is typing inside a value ("1px solid", "'MS Gothic'") must not be taken away.
        if (trimmedBlanks(controls_.value.text()) != trimmedBlanks(value))
            showValue(value);
    }
    showValueSource(source);
}

// What still applies once the user has emptied the box is shown selected, so that the next key replaces it
// rather than adding to it ("2" and then "4" would make "24").
void PanelController::showValue(const QString& value) {
    const bool emptiedByUser = controls_.value.text().isEmpty() && controls_.value.hasFocus();
    controls_.value.setText(value);
    if (emptiedByUser)
        controls_.value.selectText();
}

// A value that a group gives, or a block other than the one edits go to, is named with where it stands: an edit
// would not change that declaration, and clearing the value shows it again.
void PanelController::showValueSource(const mdlCSS::ValueSource& source) {
    valueSource_ = source.elsewhere ? u"「"_s + toQString(source.selectorList) + u"」（"_s +
                                          QString::number(source.line) + u" 行目）の指定です。"_s
                                    : QString();
    controls_.value.setToolTip(valueSource_);
}

// Moves a known unit from the end of `value` into the unit box, the longest that fits ("1.5rem" is 1.5 and rem)
// and only after a digit or a point, so that a keyword keeps its last letters. A value that ends with the unit
// box's own text (a unit being typed there, "p" on the way to "pt") gives that text back to the box as it stands.
// The unit moves only where the commit of what is left would write it again: "0 15px" stays whole, since "0 15"
// takes no unit and would lose it.
void PanelController::splitUnit(QString& value) {
    const auto movable = [this, &value](const QString& unit) {
        return value.size() > unit.size() && value.endsWith(unit) &&
               valueTakesUnit(QStringView(value).first(value.size() - unit.size()));
    };
    for (const catalog::Text unit : catalog::splitUnits()) {
        const QString text = toQString(unit);
        if (movable(text) && isDigitOrPoint(value[value.size() - text.size() - 1])) {
            controls_.unit.setText(text);
            value.chop(text.size());
            return;
        }
    }
    const QString boxUnit = controls_.unit.text();
    if (!boxUnit.isEmpty() && movable(boxUnit))
        value.chop(boxUnit.size());
}

// The chooser changes the colour and keeps an "!important" after it, which the user did not ask to remove.
void PanelController::colorClicked() {
    showPendingValue();
    const QString value = controls_.value.text();
    // Where the engine reads the mark, with the blanks before it ("red !important", "red ! IMPORTANT").
    const auto mark = static_cast<qsizetype>(mdlCSS::importantMarkAt(u16View(value)));
    if (!dialog_.showColor(parseColorValue(QStringView(value).first(mark).trimmed())))
        return; // cancelled: nothing changes
    controls_.value.setText(colorValueText(dialog_.color()) + value.mid(mark));
}

} // namespace quorvel::panel
