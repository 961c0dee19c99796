// The Paint Options dialog of the VectorPaint tool.
#pragma once
