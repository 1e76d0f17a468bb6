/*
 * Shared helpers for the five tab editors: one detail-panel grid with Update at the bottom left,
 * the PanelMark comparison that sets Update's pending mark, and the mapping between list kinds,
 * record kinds, tabs, list lines and record numbers. PanelMark keeps each box's text as last
 * shown; each text change compares against it, except while filling_ (set by Showing) holds, until
 * remember takes the new reference. listLineClicked and refillKeepingLine reach each tab's editor
 * through EditorHost.
 */
#include "mainwindow/EditorHost.h"

#include "data/PlanData.h"
#include "shell/Widgets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace orvanel {

namespace {

// The panel's grid: the frames in row 0, Update at the left of row 1.
QGridLayout* panelGrid(QWidget* panel, QPushButton* update, QLayout* besideUpdate)
{
    auto* outer = new QGridLayout(panel);
    outer->setContentsMargins(9, 9, 9, 9);
    auto* bottom = new QHBoxLayout;
    update->setParent(panel);
    update->setFixedWidth(UpdateWidth);
    // Without autoDefault the button does not become the default button when it takes the focus.
    update->setAutoDefault(false);
    bottom->addWidget(update);
    if (besideUpdate) {
        bottom->addSpacing(12);
        bottom->addLayout(besideUpdate);
    }
    // The stretch keeps Update and what stands beside it at the left edge.
    bottom->addStretch(1);
    outer->addLayout(bottom, 1, 0);
    // Only row 0 grows, so the bottom row keeps its height and Update stays at the bottom-left on
    // every panel.
    outer->setRowStretch(0, 1);
    useLightCaptions(panel);
    return outer;
}

} // namespace

QHBoxLayout* layOutPanel(QWidget* panel, QPushButton* update, QLayout* besideUpdate)
{
    QGridLayout* outer = panelGrid(panel, update, besideUpdate);
    auto* frames = new QHBoxLayout;
    outer->addLayout(frames, 0, 0);
    return frames;
}

QHBoxLayout* layOutPanel(QWidget* panel, QPushButton* update, QHBoxLayout** tallFrames, int firstStretch,
                         int tallStretch)
{
    QGridLayout* outer = panelGrid(panel, update, nullptr);
    auto* first = new QHBoxLayout;
    outer->addLayout(first, 0, 0);
    *tallFrames = new QHBoxLayout;
    // Spanning rows 0 and 1 in column 1 lets the tall frames reach down beside Update; with
    // stretches 2 and 1 the first column takes about two thirds of the spare width.
    outer->addLayout(*tallFrames, 0, 1, 2, 1);
    outer->setColumnStretch(0, firstStretch);
    outer->setColumnStretch(1, tallStretch);
    return first;
}

void useLightCaptions(QWidget* w)
{
    // A palette set on a widget passes to its children, so every caption inside turns white.
    QPalette light = w->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(light);
}

void PanelMark::bind(QPushButton* update, std::function<bool()> shows, std::function<QByteArray()> state)
{
    update_ = update;
    shows_ = std::move(shows);
    state_ = std::move(state);
}

void PanelMark::addNumber(QLineEdit* box, const QString& fieldTip)
{
    box->setToolTip(fieldTip);
    add(box, false);
}

void PanelMark::add(QLineEdit* box, bool text)
{
    boxes_.push_back({box, text, {}});
    // The lambda keeps `this`, so the PanelMark must outlive the box; with the box as context the
    // connection ends when the box is destroyed.
    QObject::connect(box, &QLineEdit::textChanged, box, [this] { refresh(); });
}

bool PanelMark::boxDiffers(const Box& b) const
{
    const QString now = b.box->text();
    // A number box shown as "12" and now " 12 " does not differ; a text box shown as "Ab" and now
    // "Ab " does.
    return b.text ? now != b.shown : now.trimmed() != b.shown.trimmed();
}

void PanelMark::remember()
{
    for (Box& b : boxes_)
        b.shown = b.box->text();
    // Without a state function the reference is empty and refresh never compares states.
    shownState_ = state_ ? state_() : QByteArray();
    setPendingMark(update_, false);
}

void PanelMark::refresh()
{
    if (filling_ || !update_)  // the panel is still being built or filled
        return;
    bool differs = false;
    // With no record on the panel differs stays false, so the mark is cleared.
    if (shows_ && shows_()) {
        for (const Box& b : boxes_)
            differs = differs || boxDiffers(b);
        // The state bytes are fetched only when every box still matches.
        differs = differs || (state_ && state_() != shownState_);
    }
    setPendingMark(update_, differs);
}

std::vector<PanelMark::Edit> PanelMark::edits() const
{
    std::vector<Edit> out;
    for (const Box& b : boxes_)
        if (boxDiffers(b))
            out.push_back({b.box, b.box->text()});
    return out;
}

// Unlike refresh, edits ignores shows_ and filling_ and compares every box.
void PanelMark::reshowKeeping(const std::vector<Edit>& typed, const std::function<void()>& reshow)
{
    // reshow can change CurrentRecord, so the record is taken before it runs.
    const qint32 record = PLANDATA.CurrentRecord;
    reshow();
    // Only over the same record: the refilled list may have lost its line.
    if (shows_ && shows_() && PLANDATA.CurrentRecord == record)
        for (const Edit& e : typed)
            e.box->setText(e.text);
    // Restored values differ from the new reference, so this leaves the mark set; with nothing
    // restored it clears.
    refresh();
}

int tabOfListKind(int listKind)
{
    switch (listKind) {
    case 1: return PlanetsTab;
    case 2: return ShipsTab;
    case 3: return StormTab;
    case 4: return MarkersTab;
    case 5: return MinesTab;
    default: return -1;
    }
}

int tabOfRecordKind(const QString& kind)
{
    if (kind == QLatin1String("planets") || kind == QLatin1String("starbases"))
        return PlanetsTab;
    if (kind == QLatin1String("ships") || kind == QLatin1String("ship-positions"))
        return ShipsTab;
    if (kind == QLatin1String("storms"))
        return StormTab;
    if (kind == QLatin1String("markers"))
        return MarkersTab;
    if (kind == QLatin1String("minefields"))
        return MinesTab;
    return -1;
}

qint32 listRecord(const ListState& state, int line)
{
    // A line past ListCount or past the map's size gives 0.
    if (line < 1 || line > state.ListCount || line >= static_cast<int>(state.ListMap.size()))
        return 0;
    // The storm list ignores ListMap and is bounds-checked against StormListMap instead.
    if (state.ListKind == 3)
        return line < static_cast<int>(PLANDATA.StormListMap.size()) ? PLANDATA.StormListMap[static_cast<size_t>(line)] : 0;
    return state.ListMap[static_cast<size_t>(line)];
}

int listLineOf(const ListState& state, qint32 record)
{
    // Record 0 would match every unused line, so it returns 0 at once.
    if (record < 1)
        return 0;
    for (int line = 1; line <= state.ListCount; ++line)
        if (listRecord(state, line) == record)
            return line;
    return 0;
}

void listLineClicked(EditorHost& host, int line)
{
    ListState& s = host.listState();
    // The check is against the map's size, not ListCount; a line past ListCount still sets
    // CurrentRecord, to 0 through listRecord.
    if (line < 1 || line >= static_cast<int>(s.ListMap.size()))
        return;
    const int tab = tabOfListKind(s.ListKind);
    if (tab < 0)
        return;
    PLANDATA.CurrentRecord = listRecord(s, line);
    TabEditor* editor = host.editor(tab);
    if (!editor)
        return;
    // The mark is cleared before ShowDetail so the old record's pending state does not carry over.
    if (QPushButton* update = editor->updateButton())
        setPendingMark(update, false);
    editor->ShowDetail();
}

void refillKeepingLine(EditorHost& host, int tab)
{
    TabEditor* editor = host.editor(tab);
    if (!editor)
        return;
    const int remembered = host.selectedListLine(tab);
    editor->FillList();
    if (remembered > 1 && remembered <= host.listState().ListCount)
        host.selectListLine(tab, remembered);
}

} // namespace orvanel
