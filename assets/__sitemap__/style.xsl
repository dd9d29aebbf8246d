<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:sm="http://www.sitemaps.org/schemas/sitemap/0.9">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/">
    <html lang="ru">
      <head><title>Карта сайта</title></head>
      <body style="font-family: sans-serif">
        <h1>Карта сайта</h1>
        <ul>
          <xsl:for-each select="sm:urlset/sm:url">
            <li><a href="{sm:loc}"><xsl:value-of select="sm:loc"/></a></li>
          </xsl:for-each>
        </ul>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
