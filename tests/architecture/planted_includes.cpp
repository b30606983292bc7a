// Includes the include check must refuse in a painted item (see CMakeLists.txt beside it).
#include "PaintedTextItem.h"
#include "SystemCtrl.h"
#  include "SystemLib_Source.h" // the controller's adapters, behind a spaced directive
#include "../systemCtrl/PaintedTextItem.h"
#include <QQuickItem>
