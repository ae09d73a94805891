/*
 * Keeps one process-wide atomic flag, initially false; the latest setVisible() decides what
 * isVisible() returns.
 */
#include "core/network/NetworkActivityIndicator.h"

#include <atomic>

namespace vorlo {

namespace {
std::atomic<bool> visibleFlag { false };
}

void NetworkActivityIndicator::setVisible(bool visible) { visibleFlag = visible; }

bool NetworkActivityIndicator::isVisible() { return visibleFlag; }

}
