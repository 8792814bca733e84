/*
 * Decodes strerror's message from the locale's 8-bit encoding into a QString.
 */
#include "core/systemtext.h"

#include <cstring>

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
