# progress display tests
