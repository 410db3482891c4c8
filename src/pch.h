#pragma once
// Precompiled for every library: the Qt headers nearly every unit includes.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
