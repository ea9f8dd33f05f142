#include "engine/annotation/AnnotationLog.h"

Q_LOGGING_CATEGORY(lcAnnotation, "vd.annotation")
