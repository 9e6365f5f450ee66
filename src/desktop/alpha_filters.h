// The old browser control's alpha filter in the course's style sheets. The
// control made an element transparent with "filter: alpha(opacity=50)" or
// "filter: progid:DXImageTransform.Microsoft.Alpha(Opacity=50)"; this engine
// drops such a declaration. The course's scheme serves its style sheets with
// the opacity each one stood for beside it, so pages look as they did from
// their first drawing; the compatibility layer (js/compat_layer.js) does the
// same for style elements and style attributes, and gives scripts the
// control's element.filters.
#pragma once

#include <QByteArray>

namespace mirvane {

// The style sheet with "opacity:N/100" added to each rule that holds the
// control's alpha filter (enabled, with an opacity) and sets no opacity of
// its own; anything else stays as it is.
QByteArray WithAlphaFilterOpacity(const QByteArray& css);

}  // namespace mirvane
