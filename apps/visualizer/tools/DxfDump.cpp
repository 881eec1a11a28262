// Prints what the DXF reader takes from a drawing, one entity per line, tab-separated since a layer
// name may hold blanks: "<index>\t<layer>\t x,y,z x,y,z ...". Used to compare the reader with an
// independent one.
#include "gui/DxfReader.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: dxf_dump <drawing.dxf>\n");
        return 2;
    }
    Kelm::DxfDrawing drawing;
    std::streambuf* console = std::cout.rdbuf(std::cerr.rdbuf()); // the reader's own lines
    Kelm::DxfReader::readDxfFile(argv[1], drawing);
    std::cout.rdbuf(console);
    for (const auto& [layer, entities] : drawing.dxfLayerEntities)
    {
        for (const std::int32_t entity : entities)
        {
            std::printf("%d\t%s\t", entity, layer.c_str());
            for (const Kelm::Vector& p : drawing.dxfPolylines[static_cast<std::size_t>(entity)])
                std::printf(" %.6g,%.6g,%.6g", p.x, p.y, p.z);
            std::printf("\n");
        }
    }
    return 0;
}
