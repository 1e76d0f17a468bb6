#include "pickers/Pickers.h"

#include "data/PlanData.h"
#include "pickers/PopAHull.h"
#include "pickers/PopHull.h"
#include "pickers/frmPopColn.h"
#include "pickers/frmPopParts.h"

namespace orvanel {

namespace {

// Each opening builds a fresh window from its design state, shows it modal
// and destroys it when it closes; the window says what was picked.
template <class Window>
auto showModal(QWidget* parent)
{
    Window window(parent);
    window.exec();
    return window.picked();
}

} // namespace

std::optional<qint16> showColonyPicker(QWidget* parent)
{
    return showModal<frmPopColn>(parent);
}

std::optional<qint16> showPartPicker(QWidget* parent)
{
    return showModal<frmPopParts>(parent);
}

void showHullStorage(QWidget* parent)
{
    PopHull window(parent);
    window.exec();
}

int showHullNamePicker(QWidget* parent, int current)
{
    PopAHull window(parent, current);
    window.exec();
    return PLANDATA.PickedHull;
}

} // namespace orvanel
