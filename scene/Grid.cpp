#include "scene/Grid.h"

#include <GL/gl.h>

void Grid::draw(int extent, int spacing) const {
    glColor3f(lineGrey, lineGrey, lineGrey);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    // A spacing of zero or less would never reach the far edge, so it draws
    // no line instead of hanging the frame. The counter is 64-bit so that an
    // extent near the int limit cannot overflow it.
    if (spacing > 0) {
        const float edge = static_cast<float>(extent);
        for (long long i = -static_cast<long long>(extent); i < extent; i += spacing) {
            const float along = static_cast<float>(i);
            glVertex3f(-edge, 0.0f, along);
            glVertex3f(edge, 0.0f, along);
        }
        for (long long j = -static_cast<long long>(extent); j < extent; j += spacing) {
            const float across = static_cast<float>(j);
            glVertex3f(across, 0.0f, -edge);
            glVertex3f(across, 0.0f, edge);
        }
    }
    glEnd();
    glEnable(GL_LIGHTING);
}
