// The Enter Text dialog of VectorPaint's text sub-tool.
#pragma once
