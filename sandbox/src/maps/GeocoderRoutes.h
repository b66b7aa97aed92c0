#pragma once

class Router;

// A stand-in of the open geocoder's search: GET /api?q=&lang=&limit=&lat=&lon= answers a
// GeoJSON feature collection from a small gazetteer. Outside the API base, no token.
void addGeocoderRoutes(Router &pages);
