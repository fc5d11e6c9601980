// The image panel: what its controls should send is not settled, so they run the
// common guard (commit only, "Error" popup with the port closed) and send nothing.
#include "panels/row_table.h"
#include "resources/image_panel.h"

int SetCommandImage_1(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, {});
}

int SetCommandImage_2(int panel, int control, int event, void *, int, int) {
    return panels::sendRow(panel, control, event, {});
}
