// GradientLayer: a sublayer filled with a linear gradient of colours at given locations.
#pragma once

#include "platform/ui/Layer.h"

namespace vorlo {

class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> layer() { return std::make_shared<GradientLayer>(); }

    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors) { m_colors = std::move(colors); }
    // Fractions 0 to 1 per colour; empty spreads the colours evenly.
    const std::vector<double>& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations) { m_locations = std::move(locations); }
    // In the unit square of the layer: top centre to bottom centre by default.
    const Point& startPoint() const { return m_startPoint; }
    void setStartPoint(Point point) { m_startPoint = point; }
    const Point& endPoint() const { return m_endPoint; }
    void setEndPoint(Point point) { m_endPoint = point; }

    // The colour at `fraction` along the gradient line.
    Color colorAt(double fraction) const;

private:
    std::vector<Color> m_colors;
    std::vector<double> m_locations;
    Point m_startPoint { 0.5, 0 };
    Point m_endPoint { 0.5, 1 };
};

}
